/*
 * Lays out the About box: the window icon and the version text side by side, the log path below
 * them, and one OK button that accepts the dialog. Every child is created with this dialog as its
 * parent, or is placed in a layout on it.
 */
#include "CAboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(const QString& versionText, const QString& logPath, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("关于 Quillon"));
    auto* icon = new QLabel(this);
    // The style's computer icon is used when the dialog has no window icon, so the label is never
    // empty. Either icon is drawn at 48×48.
    icon->setPixmap(windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48)
                        : windowIcon().pixmap(48, 48));
    auto* text = new QLabel(versionText + QLatin1Char('\n') + tr("触摸按键调试与配置工具"), this);
    // The log may not be beside the program (a read-only installation): say where it is.
    auto* log = new QLabel(tr("日志文件：%1").arg(logPath), this);
    log->setObjectName(QStringLiteral("logPath"));
    // The path can be selected so it can be copied. The object name lets findChild locate the
    // label.
    log->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    // As the default button, OK is pressed by Enter. Only accepted is connected, because the box
    // has no reject button.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    // Stretch 1 gives all spare width to the text, so the icon keeps its own size.
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(log);
    layout->addWidget(buttons);
}
