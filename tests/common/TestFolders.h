#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A private temporary folder that XDG_RUNTIME_DIR and XDG_CONFIG_HOME point into for the
// life of the object, so registered links and remembered port numbers never touch the
// user's own.
class TestFolders
{
public:
    TestFolders()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qxsupport-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        ::setenv("XDG_RUNTIME_DIR", (m_root / "run").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        std::filesystem::create_directories(m_root / "run");
    }
    ~TestFolders()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TestFolders(const TestFolders&) = delete;
    TestFolders& operator=(const TestFolders&) = delete;

    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};
