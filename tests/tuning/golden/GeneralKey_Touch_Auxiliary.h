/**
  ******************************************************************************
  * @file    GeneralKey_Touch_Auxiliary.h
  * @version V3.0.1.0
  * @brief   RawData filter and key mode of the touch library.
  ******************************************************************************
  */

#ifndef __GENERALKEY_TOUCH_AUXILIARY_H__
#define __GENERALKEY_TOUCH_AUXILIARY_H__

/* RawData recursive median-average filter depth: 0 (off), 3, 9 or 15 */
#define QXTouchLib_FILTER_DEPTH	9

/* 0: several keys at once, 1: one key at a time, 2: two-key combinations */
#define QXTouchLib_MULTIBUTTON	2

/* Two-key combinations {first channel, second channel}; {0, 0} = unused */
#define QXTouchLib_COMBINATIONKEYA			{0,	1}
#define QXTouchLib_COMBINATIONKEYB			{3,	5}
#define QXTouchLib_COMBINATIONKEYC 			{0,		0}
#define QXTouchLib_COMBINATIONKEYD			{0,		0}

#endif /* __GENERALKEY_TOUCH_AUXILIARY_H__ */
