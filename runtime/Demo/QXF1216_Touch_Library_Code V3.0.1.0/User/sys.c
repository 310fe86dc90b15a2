/**
  * @file    sys.c
  * @brief   Clock and watchdog set-up from SYS_CFG.h.
  */
#include "SYS_CFG.h"

void Sys_Clock_Init(void)
{
    CLKCON = (SYSCLK_HSRC_DIV << 4) | (SYSCLK_FCPU_DIV - 1);
}

void Sys_Feed_Dog(void)
{
#if SYS_WDT_ENABLE
    WDTCLR = 0x5A;
#endif
}
