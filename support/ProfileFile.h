#pragma once

#include <functional>
#include <string>
#include <vector>

// A small INI file with the Windows private-profile semantics that the settings files rely
// on: section and key names are matched without regard to case, blanks around names and
// values are ignored, a value in matching quotes loses them, a missing key gives the default,
// and writing keeps every other line (comments, order) as it was.
class QXProfileFile
{
public:
    explicit QXProfileFile(std::string path);

    // Reads the file; a missing file is an empty profile. False only if it exists but
    // cannot be read.
    bool load();
    // Writes a temporary file beside the target and renames it over, so the file is never
    // left half-written. Creates the folder if needed.
    bool save() const;

    std::string getString(const std::string& section, const std::string& key,
                          const std::string& fallback = {}) const;
    // The leading decimal integer of the value; a present but non-numeric value gives 0.
    int getInt(const std::string& section, const std::string& key, int fallback) const;
    bool contains(const std::string& section, const std::string& key) const;
    void setString(const std::string& section, const std::string& key, const std::string& value);
    void setInt(const std::string& section, const std::string& key, int value);
    // Key names of a section in file order.
    std::vector<std::string> keys(const std::string& section) const;

    const std::string& path() const { return m_path; }

    // Loads, changes and saves the file under an exclusive lock, so processes that update
    // the same file one after the other never lose each other's values.
    static bool update(const std::string& path, const std::function<void(QXProfileFile&)>& change);

private:
    struct Entry
    {
        size_t line;
        std::string key;
        std::string value;
    };
    // The line range [first, end) of a section's body; first == npos when missing.
    std::pair<size_t, size_t> sectionRange(const std::string& section) const;
    bool findEntry(const std::string& section, const std::string& key, Entry& entry) const;

    std::string m_path;
    std::vector<std::string> m_lines;
};
