/**
  ******************************************************************************
  * @file    GENERALKEY_TOUCH_LIB_CFG.h
  * @version V3.0.1.0
  * @brief   Touch library configuration: sampling, key timing, key decision
  *          and the per-channel tables (index = touch channel number TKn).
  *          Quillon rewrites the values of these #define lines from the touch
  *          project; keep each macro on one line.
  ******************************************************************************
  */

#ifndef __GENERALKEY_TOUCH_LIB_CFG_H__
#define __GENERALKEY_TOUCH_LIB_CFG_H__

/* ---------------------------------------------------------------------------
 * Sampling
 * ------------------------------------------------------------------------- */
/* Sample clocks per conversion, 0 ~ 255. More clocks: larger RawData, longer scan. */
#define QXTouchLib_DSCR																	20
/* Charge voltage: 0 = 2V, 1 = 2.5V, 2 = 3V, 3 = 4V. VDD must exceed it by 0.5V. */
#define QXTouchLib_VD																		2
/* Discharge resistor step, 3 (smallest) ~ 6 (largest). */
#define QXTouchLib_RBS																	4

/* ---------------------------------------------------------------------------
 * Key timing, counted in scan cycles (one cycle scans every opened channel)
 * ------------------------------------------------------------------------- */
#define QXTouchLib_CONFIRM_SHORTTOUCH_TIME							148
/* 0: a long key may be held without limit */
#define QXTouchLib_CONFIRM_LONGTOUCH_TIME								0
#define QXTouchLib_OVERZERO_TIME												446
#define QXTouchLib_OVERLOW_TIME													17

/* ---------------------------------------------------------------------------
 * Key decision
 * ------------------------------------------------------------------------- */
/* Touch when Differ > finger threshold * ratio / 100 (40 ~ 1000) */
#define QXTouchLib_CONFIRM_TOUCH_RATIO									60
/* Release when Differ < finger threshold * ratio / 100 (20 ~ 1000) */
#define QXTouchLib_CONFIRM_NOTOUCH_RATIO								50
/* Debounce counts for touch and release, 1 ~ 255 */
#define QXTouchLib_CONFIRM_TOUCH_TIME										3
#define QXTouchLib_CONFIRM_NOTOUCH_TIME									4
/* Upper limit = factor * finger threshold; 0 = no upper limit */
#define QXTouchLib_LIMIT_FACTOR													2

/* ---------------------------------------------------------------------------
 * Channels (index = TK channel number)
 * ------------------------------------------------------------------------- */
#define QXTouchLib_OPENED_TK_AMOUNT											5
/* 1: channel scanned */
#define QXTouchLib_TK_CH_MASK				{1,   1,   1,   1,   0,   1,   0,   0}
/* 1: long-press key, 0: short-press key */
#define QXTouchLib_TK_LONGKEY				{0,   1,   0,   0,   0,   1,   0,   0}
/* Finger touch value (threshold) per channel, 25 ~ 65535 */
#define QXTouchLib_FINGER_THRESHOLD	{150, 300, 25,   65535, 200, 99,   200, 200}

#endif /* __GENERALKEY_TOUCH_LIB_CFG_H__ */
