/*
 * Builds the actionable message for a port that failed to open, in two forms: one translated for
 * the screen and one kept as written for the log. Both come from the same wording in compose,
 * which is passed the function that turns each source phrase into text.
 */
#include "link/PortProblem.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

using Phrase = QString (*)(const char* source);

QString translated(const char* source)
{
    return QCoreApplication::translate("PortProblem", source);
}

QString untranslated(const char* source)
{
    return QString::fromUtf8(source);
}

// One wording for both the screen (translated) and the log (kept in the source language).
QString compose(const QXOpenFailure& failure, Phrase phrase)
{
    const QString device = QString::fromStdString(failure.devicePath);
    switch (failure.kind) {
    case QXOpenFailure::Kind::NoPermission:
        // QT_TRANSLATE_NOOP only marks the phrase for extraction. The phrase function decides
        // whether it is translated, so both forms share one source string.
        return phrase(QT_TRANSLATE_NOOP("PortProblem",
                                        "无权访问 %1：请将当前用户加入 dialout 组（sudo usermod "
                                        "-aG dialout $USER），然后重新登录"))
            .arg(device);
    case QXOpenFailure::Kind::Busy: {
        QStringList holders;
        for (const std::string& holder : failure.holders)
            holders << QString::fromStdString(holder);
        if (holders.isEmpty())
            return phrase(QT_TRANSLATE_NOOP("PortProblem", "%1 正被其他程序占用，请先关闭该程序"))
                .arg(device);
        // The separator goes through phrase as well, so the log keeps the source separator. For
        // holders a and b, %2 becomes a, the separator, then b.
        return phrase(QT_TRANSLATE_NOOP("PortProblem", "%1 正被其他程序占用（%2），请先关闭该程序"))
            .arg(device, holders.join(phrase(QT_TRANSLATE_NOOP("PortProblem", "、"))));
    }
    // Other failure kinds give an empty string, which the port dialog treats as nothing to show.
    default:
        return {};
    }
}

} // namespace

namespace PortProblem {

QString text(const QXOpenFailure& failure)
{
    return compose(failure, translated);
}

QString record(const QXOpenFailure& failure)
{
    return compose(failure, untranslated);
}

} // namespace PortProblem
