#pragma once

#include <QApplication>
#include <memory>

class CMainFrame;

// The application object: prepares the process (profile, services, colour table, menu set),
// creates the main window and tears down at exit.
class CQuillonApp : public QApplication
{
    Q_OBJECT
public:
    CQuillonApp(int& argc, char** argv);
    ~CQuillonApp() override;

    // Start-up: false ends the program before the event loop.
    bool InitInstance();
    // Shutdown after the main window has closed.
    int ExitInstance(int code);

    CMainFrame* mainFrame() const { return m_frame.get(); }

    // Looks for a newer version in the background; its questions are asked on this thread.
    static void startUpdateCheck();
    // The user guide of a language ("zh", "en"): Help/tool_help_en.pdf for English when it
    // is there, else Help/tool_help.pdf.
    static QString helpPath(const QString& language);
    // Opens the user guide with the desktop's viewer, or says why it cannot.
    static void openHelp();

private:
    std::unique_ptr<CMainFrame> m_frame;
};
