#pragma once

#include "data/AppProfile.h"
#include "data/TouchFrame.h"

#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>

// A profile folder of the test's own, in use while the object lives: declared before the
// windows under test, it outlasts them and whatever they store on their way out.
class ScopedTestProfile
{
public:
    ScopedTestProfile() { AppProfile::redirectForTests(m_dir.path()); }
    ~ScopedTestProfile() { AppProfile::redirectForTests(QString()); }
    ScopedTestProfile(const ScopedTestProfile&) = delete;
    ScopedTestProfile& operator=(const ScopedTestProfile&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// A record whose positions 0.. hold the channels `ids`, every one shown.
inline std::unique_ptr<TouchFrame> recordOfChannels(std::initializer_list<uint8_t> ids)
{
    auto frame = std::make_unique<TouchFrame>();
    frame->channelCount = uint8_t(ids.size());
    int p = 0;
    for (uint8_t id : ids)
        frame->channelIds[p++] = id;
    frame->displayMask = (uint64_t(1) << ids.size()) - 1;
    return frame;
}
