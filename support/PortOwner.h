#pragma once

#include <string>

// Owner records of registered links. A program that registers COM<n> may leave the record
// "COM<n>.owner" beside the link, naming its process (pid and start time, so a reused pid
// is not mistaken for it) and the link it vouches for (the link's inode, so a link made
// later under the same name by someone else is not judged by it). Such a link is a present
// port only while its owner lives; a link without a record keeps the plain rule (present
// while its target exists).

enum class QXLinkOwner
{
    None,  // no record for this link
    Alive, // the recording process still runs
    Gone,  // the recording process has ended
};

// The record path for a link path.
std::string qxOwnerRecordPath(const std::string& linkPath);
// Records the calling process as the owner of the link at linkPath; false if the link is
// missing or the record cannot be written whole.
bool qxWriteLinkOwner(const std::string& linkPath);
// The state of the link's owner.
QXLinkOwner qxLinkOwner(const std::string& linkPath);
// Removes the COM<n> links in folder whose owner has ended, and records whose owner has
// ended. Links without a record are left alone.
void qxRemoveStaleLinks(const std::string& folder);

// Why links in dir may not be trusted, or empty: dir and its parent must be real folders
// of this user's or root's, and with checkMode dir must not be writable by others (links
// planted there could point at another user's terminal).
std::string qxUnsafePortsFolder(const std::string& dir, bool checkMode);
