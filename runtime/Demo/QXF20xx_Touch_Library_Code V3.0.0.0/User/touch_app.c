/**
  * @file    touch_app.c
  * @brief   What the demo does with valid keys: one LED per key on port 2.
  */
#include "touch_app.h"
#include "GENERALKEY_TOUCH_LIB_CFG.h"

static uint32_t s_last_keys;

void TouchApp_Init(void)
{
    s_last_keys = 0;
    P2 = 0xFF; /* LEDs off (active low) */
}

void TouchApp_Keys(uint32_t keys)
{
    uint32_t pressed = keys & ~s_last_keys;
    uint8_t n;

    for (n = 0; n < 8; n++) {
        if (pressed & (1UL << n))
            P2 ^= (uint8_t)(1U << n);
    }
    s_last_keys = keys;
}
