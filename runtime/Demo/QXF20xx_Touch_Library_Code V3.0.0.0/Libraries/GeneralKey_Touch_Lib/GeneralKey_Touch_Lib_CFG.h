/**
  ******************************************************************************
  * @file    GeneralKey_Touch_Lib_CFG.h
  * @version V3.0.1.0
  * @brief   Touch library configuration, library V3.0.1.0 layout: one pair of
  *          numbered threshold macros per channel the library opens.
  ******************************************************************************
  */

#ifndef __GENERALKEY_TOUCH_LIB_CFG_H__
#define __GENERALKEY_TOUCH_LIB_CFG_H__

#define SYSCLK_HSRC_DIV                     1
#define QXTouchLib_DSCR                     10
#define QXTouchLib_VD                       2
#define QXTouchLib_RBS                      4
#define QXTouchLib_CONFIRM_SHORTTOUCH_TIME  1225
#define QXTouchLib_CONFIRM_LONGTOUCH_TIME   0
#define QXTouchLib_OVERZERO_TIME            306
#define QXTouchLib_OVERLOW_TIME             122
#define QXTouchLib_CONFIRM_TOUCH_RATIO      60
#define QXTouchLib_CONFIRM_NOTOUCH_RATIO    50
#define QXTouchLib_CONFIRM_TOUCH_TIME       3
#define QXTouchLib_CONFIRM_NOTOUCH_TIME     3
#define QXTouchLib_LIMIT_FACTOR             0
#define QXTouchLib_FILTER_DEPTH             0
#define QXTouchLib_MULTIBUTTON              0

/* Finger threshold (N) and second threshold (F), numbered over the opened channels */
/* TK0 */
#define QXTouchLib_SET0_N_THRESHOLD     200
#define QXTouchLib_SET0_F_THRESHOLD     100
/* TK1 */
#define QXTouchLib_SET1_N_THRESHOLD     200
#define QXTouchLib_SET1_F_THRESHOLD     100
/* TK2 */
#define QXTouchLib_SET2_N_THRESHOLD     200
#define QXTouchLib_SET2_F_THRESHOLD     100
/* TK3 */
#define QXTouchLib_SET3_N_THRESHOLD     200
#define QXTouchLib_SET3_F_THRESHOLD     100
/* TK4 */
#define QXTouchLib_SET4_N_THRESHOLD     200
#define QXTouchLib_SET4_F_THRESHOLD     100
/* TK5 */
#define QXTouchLib_SET5_N_THRESHOLD     200
#define QXTouchLib_SET5_F_THRESHOLD     100
/* TK6 */
#define QXTouchLib_SET6_N_THRESHOLD     200
#define QXTouchLib_SET6_F_THRESHOLD     100
/* TK7 */
#define QXTouchLib_SET7_N_THRESHOLD     200
#define QXTouchLib_SET7_F_THRESHOLD     100
/* TK8 */
#define QXTouchLib_SET8_N_THRESHOLD     200
#define QXTouchLib_SET8_F_THRESHOLD     100
/* TK9 */
#define QXTouchLib_SET9_N_THRESHOLD     200
#define QXTouchLib_SET9_F_THRESHOLD     100
/* TK10 */
#define QXTouchLib_SET10_N_THRESHOLD     200
#define QXTouchLib_SET10_F_THRESHOLD     100
/* TK11 */
#define QXTouchLib_SET11_N_THRESHOLD     200
#define QXTouchLib_SET11_F_THRESHOLD     100

/* Release hysteresis */
#define QXTouchLib_Hysteresis               15

#endif /* __GENERALKEY_TOUCH_LIB_CFG_H__ */
