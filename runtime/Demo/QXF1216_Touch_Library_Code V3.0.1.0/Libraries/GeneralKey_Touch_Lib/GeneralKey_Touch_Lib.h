/**
  ******************************************************************************
  * @file    GeneralKey_Touch_Lib.h
  * @version V3.0.1.0
  * @brief   Touch library interface (the library itself is GeneralKey_Touch_Lib.LIB).
  ******************************************************************************
  */

#ifndef __GENERALKEY_TOUCH_LIB_H__
#define __GENERALKEY_TOUCH_LIB_H__

#include <stdint.h>

void TouchLib_Init(void);
void TouchLib_Scan(void);
uint8_t TouchLib_ScanDone(void);
/* bit n set while key TKn is valid */
uint32_t TouchLib_KeyValue(void);

#endif
