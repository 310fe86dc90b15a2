#pragma once

#include "tools/qxsim/Simulator.h"

// The simulated target streaming its longest frame (25 channels, layout 2) with ramp
// values, so that a reader can prove no frame was lost: paced as a 1 Mbaud line, or as
// fast as the reader takes them.
inline qxsim::SimConfig longestFramesConfig(bool fast)
{
    qxsim::SimConfig config;
    config.port = 0;
    config.ramp = true;
    config.pacing = fast ? qxsim::Pacing::Fast : qxsim::Pacing::LinkBaud;
    config.paceBaud = 1000000;
    config.format.version = 0x21;
    config.format.layout = 2;
    config.format.channelTable.clear();
    for (uint8_t c = 0; c < 25; ++c)
        config.format.channelTable.push_back(c);
    return config;
}
