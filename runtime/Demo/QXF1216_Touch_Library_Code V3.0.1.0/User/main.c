/**
  * @file    main.c
  * @brief   QXF1216 touch demo: scans the opened channels, streams the data
  *          to the debug UART and toggles an LED per valid key.
  */
#include "SYS_CFG.h"
#include "GENERALKEY_TOUCH_LIB_CFG.h"
#include "GeneralKey_Touch_Auxiliary.h"
#include "TouchUartDebug_Lib_CFG.h"
#include "GeneralKey_Touch_Lib.h"
#include "TouchUartDebug_Lib.h"
#include "touch_app.h"

void main(void)
{
    Sys_Clock_Init();
    TouchLib_Init();
#if TouchUartDebugLib_ENABLE
    TouchUartDebugLib_Init();
#endif
    TouchApp_Init();

    while (1) {
        TouchLib_Scan();
        if (TouchLib_ScanDone()) {
#if TouchUartDebugLib_ENABLE
            TouchUartDebugLib_Send();
#endif
            TouchApp_Keys(TouchLib_KeyValue());
        }
        Sys_Feed_Dog();
    }
}
