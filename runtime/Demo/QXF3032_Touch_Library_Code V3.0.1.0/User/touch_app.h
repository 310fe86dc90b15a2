#ifndef __TOUCH_APP_H__
#define __TOUCH_APP_H__

#include <stdint.h>

void TouchApp_Init(void);
/* keys: bit n set while key TKn is valid */
void TouchApp_Keys(uint32_t keys);

#endif
