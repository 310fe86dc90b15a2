/*
 * Window-free helpers behind the connection dialogs: matching baud rates against choice lists,
 * turning port friendly names into COM numbers and back, and the translated power choices and
 * target-UART notes. Nothing here keeps state.
 */
#include "link/ConnectionRules.h"

#include <QCoreApplication>

#include "platform/TextNumbers.h"
#include "support/PortDiscovery.h"

namespace ConnectionRules {

namespace {

// One scan serves both lookups: with last set it keeps overwriting found, otherwise it stops at
// the first match. For choices {"9600","115200","115200"} and rate 115200 this gives 2 or 1; rate
// 57600 matches nothing and gives 0.
int indexOfRate(const QStringList& choices, int rate, bool last)
{
    if (choices.isEmpty())
        return -1;
    int found = -1;
    for (int i = 0; i < choices.size(); ++i) {
        if (leadingInt(choices[i]) == rate) {
            found = i;
            if (!last)
                break;
        }
    }
    return found < 0 ? 0 : found;
}

} // namespace

int lastIndexOfRate(const QStringList& choices, int rate)
{
    return indexOfRate(choices, rate, true);
}

int firstIndexOfRate(const QStringList& choices, int rate)
{
    return indexOfRate(choices, rate, false);
}

QList<int> portNumbers(const std::vector<std::string>& friendlyNames)
{
    QList<int> ports;
    for (const std::string& name : friendlyNames) {
        // A name containing either marker is dropped before any number is looked for in it.
        if (name.find("通信端口") != std::string::npos ||
            name.find("蓝牙链接") != std::string::npos)
            continue;
        if (const auto number = qxPortFromFriendlyName(name))
            ports << int(*number);
    }
    return ports;
}

int portIndex(const QList<int>& ports, int wanted)
{
    if (ports.isEmpty())
        return -1;
    const int index = int(ports.indexOf(wanted));
    return index < 0 ? 0 : index;
}

QString portText(int port)
{
    return QStringLiteral("COM%1").arg(port);
}

int portFromText(const QString& text)
{
    QString number = text;
    // Every "COM" is removed before the number is read, so "COM12" gives 12.
    number.remove(QStringLiteral("COM"));
    return leadingInt(number);
}

QStringList powerChoices()
{
    // The table ends at "NULL", which is never shown.
    static const char* const kChoices[] = {
        "3.3V", "5.0V", QT_TRANSLATE_NOOP("ConnectionRules", "外部供电"), "NULL"};
    QStringList choices;
    for (const char* choice : kChoices) {
        if (QString::fromUtf8(choice) == QLatin1String("NULL"))
            break;
        // translate returns the source text when no translation exists, so the voltage labels come
        // back exactly as written.
        choices << QCoreApplication::translate("ConnectionRules", choice);
    }
    return choices;
}

QString mcuUartNote(int index)
{
    switch (index) {
    case 0:
        return QCoreApplication::translate("ConnectionRules", "注意事项：Fosc可选32M,16M");
    case 1:
        return QCoreApplication::translate("ConnectionRules", "注意事项：Fosc可选32M,16M,8M");
    case 2:
    // Rate indices 2 and 3 share one note; any other index gets the heading alone.
    case 3:
        return QCoreApplication::translate("ConnectionRules", "注意事项：Fosc可选32M,16M,8M,4M");
    default:
        return QCoreApplication::translate("ConnectionRules", "注意事项：");
    }
}

} // namespace ConnectionRules
