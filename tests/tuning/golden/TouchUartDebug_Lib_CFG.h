/**
  ******************************************************************************
  * @file    TouchUartDebug_Lib_CFG.h
  * @version V3.0.1.0
  * @brief   Debug UART that streams BaseLine / RawData / Differ to Quillon.
  ******************************************************************************
  */

#ifndef __TOUCHUARTDEBUG_LIB_CFG_H__
#define __TOUCHUARTDEBUG_LIB_CFG_H__

/* Baud rate of the debug stream; the QX-LINK adapter must use the same rate */
#define TouchUartDebugLib_BAUDRATE 	115200

/* Transmit pin, as TouchUartDebugLib_TXD_P<port>_<bit> */
#define TouchUartDebugLib_TXD_P2_0

/* Idle levels of the debug pins: fixed by the board, never rewritten */
#define TouchUartDebugLib_TXD_PORT_Levelx   1
#define TouchUartDebugLib_RXD_PORT_Levelx   1

/* Debug stream on (1) or off (0); switch off for production firmware */
#define TouchUartDebugLib_ENABLE    1

#endif /* __TOUCHUARTDEBUG_LIB_CFG_H__ */
