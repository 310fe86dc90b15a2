#include "support/PortDiscovery.h"
#include "support/ProfileFile.h"
#include "support/QXSupport.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace {

constexpr const char* kSection = "SET";
constexpr const char* kDefaultLastTime = "2017/3/6";
constexpr size_t kTextLimit = 259; // values are read with a 260-character buffer
constexpr size_t kPageLimit = 1 << 20;
constexpr long kConnectTimeoutS = 10;
constexpr long kRequestTimeoutS = 30;

// The library links no Qt, yet the program translates its questions through the hooks: the
// marker only lets the translation tools find the texts.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

// "%1" is the running version, "%2" the published one.
constexpr const char* kNewerVersionQuestion = QT_TRANSLATE_NOOP(
    "QXUpdateCheck",
    "  当前版本:            %1\n  官网版本:            %2\n\n是否去官网下载最新版本软件？");
constexpr const char* kRemindLaterQuestion =
    QT_TRANSLATE_NOOP("QXUpdateCheck", "默认设置为每天都提醒，是否设置成一周后再提醒？");

// Counts and cuts in characters, not bytes, so a multi-byte text is never split.
size_t utf8Length(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string utf8Prefix(const std::string& text, size_t start, size_t characters)
{
    size_t end = start;
    for (size_t taken = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && taken++ == characters)
            break;
    }
    return text.substr(start, end - start);
}

std::string readText(const QXProfileFile& file, const char* key, const std::string& fallback = {})
{
    return utf8Prefix(file.getString(kSection, key, fallback), 0, kTextLimit);
}

// "Y/M/D" (or with '-'), as the check writes it; the time of day is midnight.
bool parseDate(const std::string& text, std::tm& date)
{
    int year = 0, month = 0, day = 0;
    char sep1 = 0, sep2 = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c%d %c", &year, &sep1, &month, &sep2, &day, &rest) != 5)
        return false;
    if (sep1 != sep2 || (sep1 != '/' && sep1 != '-') || year < 1900 || month < 1 || month > 12 ||
        day < 1 || day > 31)
        return false;
    date = std::tm{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_isdst = -1;
    std::tm normal = date;
    if (std::mktime(&normal) == -1 || normal.tm_mday != day)
        return false; // 2/30 and the like
    return true;
}

// Whole days from the date to now, cut toward zero like a date span's day part.
bool daysSince(const std::string& text, long& days)
{
    std::tm date{};
    if (!parseDate(text, date))
        return false;
    const double seconds = std::difftime(std::time(nullptr), std::mktime(&date));
    days = static_cast<long>(std::round(seconds * 2.0) / 2.0 / 86400.0);
    return true;
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

// The format's "%1" and "%2" become a and b; a translated format may order them either way,
// and the values themselves are never read as a format.
std::string formatted(const std::string& format, const std::string& a, const std::string& b)
{
    std::string text;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == '1' || format[i + 1] == '2')) {
            text += format[i + 1] == '1' ? a : b;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

size_t collectPage(char* data, size_t size, size_t count, void* page)
{
    auto* text = static_cast<std::string*>(page);
    const size_t bytes = size * count;
    if (text->size() + bytes > kPageLimit)
        return 0; // a page this large carries no version: stop reading
    text->append(data, bytes);
    return bytes;
}

std::atomic<bool> s_checkRunning{false};

} // namespace

// What a check needs, copied out of the object so that a check on its own thread does not
// depend on the object living on.
struct QXUpdateCheck
{
    std::string moduleFolder;
    QXUpdateHooks hooks;

    static QXUpdateCheck from(const CQXSupport& support)
    {
        return {support.m_moduleFolder, support.m_updateHooks};
    }

    unsigned run() const;
    // The program's text for a source text; the source itself without a translate hook.
    std::string text(const char* source) const
    {
        return hooks.translate ? hooks.translate(source) : std::string(source);
    }
};

unsigned QXUpdateCheck::run() const
{
    QXProfileFile settings(moduleFolder + "set.dll");
    settings.load();
    if (settings.getInt(kSection, "CheckVersion", 0) == 0)
        return 1;

    QXProfileFile profile(qxSettingsPath());
    profile.load();
    long days = 0;
    if (!daysSince(readText(profile, "LastTime", kDefaultLastTime), days))
        return 1;
    if (days < profile.getInt(kSection, "CheckDays", 1))
        return 1;

    const std::string key = readText(settings, "WndTxt") + " V";
    const std::string address = readText(settings, "CK_URL");
    const std::string version = readText(settings, "Version");
    std::string published;
    CQXSupport::GetHtml(static_cast<int32_t>(utf8Length(version)), address, key, published);

    const std::string date = today();
    QXProfileFile::update(qxSettingsPath(),
                          [&](QXProfileFile& file) { file.setString(kSection, "LastTime", date); });

    if (published.empty() || published == version || !hooks.askYesNo)
        return 1;
    if (hooks.askYesNo(formatted(text(kNewerVersionQuestion), version, published))) {
        if (hooks.openUrl)
            hooks.openUrl(readText(settings, "DL_URL"));
        return 0;
    }
    const int checkDays = hooks.askYesNo(text(kRemindLaterQuestion)) ? 7 : 1;
    QXProfileFile::update(qxSettingsPath(), [&](QXProfileFile& file) {
        file.setInt(kSection, "CheckDays", checkDays);
    });
    return 1;
}

void CQXSupport::SetUpdateHooks(QXUpdateHooks hooks)
{
    m_updateHooks = std::move(hooks);
}

void CQXSupport::WebCheckVersion()
{
    // One check at a time: a second request while one runs would ask the same questions twice.
    if (s_checkRunning.exchange(true))
        return;
    std::thread([check = QXUpdateCheck::from(*this)] {
        check.run();
        s_checkRunning = false;
    }).detach();
}

unsigned CQXSupport::CheckVersionThreadProc(void* object)
{
    if (object == nullptr)
        return 1;
    return QXUpdateCheck::from(*static_cast<CQXSupport*>(object)).run();
}

int32_t CQXSupport::GetHtml(int32_t length, const std::string& address, const std::string& key,
                            std::string& output)
{
    output.clear();
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return -1;
    std::string page;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    // The address comes from a settings file: web pages only, never local files.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kRequestTimeoutS);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectPage);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK && result != CURLE_WRITE_ERROR)
        return -1;
    // Only the page itself is read: an error page (404, 500, ...) may well carry a version
    // text of its own.
    if (status != 200 || length <= 0)
        return 0;
    // The page was read line by line into one text: line ends are not part of it.
    std::erase_if(page, [](char c) { return c == '\r' || c == '\n'; });
    const size_t at = page.find(key);
    if (at != std::string::npos)
        output = utf8Prefix(page, at + key.size(), static_cast<size_t>(length));
    return 0;
}
