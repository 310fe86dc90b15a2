#ifndef __TOUCHUARTDEBUG_LIB_H__
#define __TOUCHUARTDEBUG_LIB_H__

/* Frames of BaseLine / RawData / Differ for every opened channel, 0x55 0xAA 0x55 0xAA header */
void TouchUartDebugLib_Init(void);
void TouchUartDebugLib_Send(void);

#endif
