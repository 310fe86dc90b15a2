#include "link/LinkHealth.h"

LinkHealth& LinkHealth::operator+=(const LinkHealth& other)
{
    framesDecoded += other.framesDecoded;
    checksumErrors += other.checksumErrors;
    truncatedFrames += other.truncatedFrames;
    malformedFrames += other.malformedFrames;
    acknowledgements += other.acknowledgements;
    emptyReads += other.emptyReads;
    reconnections += other.reconnections;
    return *this;
}

void SharedLinkHealth::add(const LinkHealth& d)
{
    m_framesDecoded += d.framesDecoded;
    m_checksumErrors += d.checksumErrors;
    m_truncatedFrames += d.truncatedFrames;
    m_malformedFrames += d.malformedFrames;
    m_acknowledgements += d.acknowledgements;
    m_emptyReads += d.emptyReads;
    m_reconnections += d.reconnections;
}

void SharedLinkHealth::reset()
{
    m_framesDecoded = 0;
    m_checksumErrors = 0;
    m_truncatedFrames = 0;
    m_malformedFrames = 0;
    m_acknowledgements = 0;
    m_emptyReads = 0;
    m_reconnections = 0;
}

LinkHealth SharedLinkHealth::snapshot() const
{
    LinkHealth h;
    h.framesDecoded = m_framesDecoded;
    h.checksumErrors = m_checksumErrors;
    h.truncatedFrames = m_truncatedFrames;
    h.malformedFrames = m_malformedFrames;
    h.acknowledgements = m_acknowledgements;
    h.emptyReads = m_emptyReads;
    h.reconnections = m_reconnections;
    return h;
}
