/**
  ******************************************************************************
  * @file    SYS_CFG.h
  * @version V3.0.1.0
  * @brief   System clock of the demo.
  ******************************************************************************
  */

#ifndef __SYS_CFG_H__
#define __SYS_CFG_H__

/* Internal high-speed RC divider: 0 = 32MHz, 1 = 16MHz, 2 = 8MHz, 3 = 4MHz */
#define SYSCLK_HSRC_DIV	1
/* CPU clock divider: Fcpu = Fosc / 2 at 32MHz, Fcpu = Fosc below */
#define SYSCLK_FCPU_DIV	1

/* Watchdog on (1) or off (0) */
#define SYS_WDT_ENABLE      1

#endif /* __SYS_CFG_H__ */
