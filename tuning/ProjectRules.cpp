/*
 * Implements the rules for the seventeen grid parameters held in slots 2 … 16 of a ProjectRecord:
 * option lists, translated labels and help, scan-time counts, per-row checks and the edit path. A
 * grid edit enters applyEdit. It checks the value with rowProblem against counts that
 * computeCounts derives from the record as it stands, then stores it. A Fosc or DSCR change is
 * followed by recompute, which may rewrite time slots 6 … 9, and a key mode change goes through
 * changeKeyMode to clear combination pins. For rows 2 … 16 the row number equals the slot number,
 * which is why option(row - 2) reaches the row's slot.
 */
#include "tuning/ProjectRules.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace ProjectRules {

namespace {

// Grid labels and help texts, translated where they are shown.
const char* const kLabels[ParameterCount] = {
    QT_TRANSLATE_NOOP("ProjectRules", "MCU"),
    QT_TRANSLATE_NOOP("ProjectRules", "封装"),
    QT_TRANSLATE_NOOP("ProjectRules", "当前系统时钟Fosc（MHz）"),
    QT_TRANSLATE_NOOP("ProjectRules", "DSCR：采样时钟个数"),
    QT_TRANSLATE_NOOP("ProjectRules", "VD：充电电源电压(V)"),
    QT_TRANSLATE_NOOP("ProjectRules", "RSB：放电电阻"),
    QT_TRANSLATE_NOOP("ProjectRules", "短按键生效最长时间(ms)"),
    QT_TRANSLATE_NOOP("ProjectRules", "长按键生效最长时间(ms)"),
    QT_TRANSLATE_NOOP("ProjectRules", "正基准线更新时间(ms)"),
    QT_TRANSLATE_NOOP("ProjectRules", "低基准线复位时间(ms)"),
    QT_TRANSLATE_NOOP("ProjectRules", "确认按键有效值比例"),
    QT_TRANSLATE_NOOP("ProjectRules", "确认按键无效值比例"),
    QT_TRANSLATE_NOOP("ProjectRules", "按键确认消抖次数"),
    QT_TRANSLATE_NOOP("ProjectRules", "按键失效消抖次数"),
    QT_TRANSLATE_NOOP("ProjectRules", "触摸有效上限值"),
    QT_TRANSLATE_NOOP("ProjectRules", "RawData滤波深度"),
    QT_TRANSLATE_NOOP("ProjectRules", "按键模式选择"),
};

// Help texts in Row order, like kLabels; several use \r to separate lines, and helpText(row,
// counts) appends one more \r line for rows 6 … 9.
const char* const kHelp[ParameterCount] = {
    QT_TRANSLATE_NOOP("ProjectRules", "MCU型号选择"),
    QT_TRANSLATE_NOOP("ProjectRules", "MCU封装选择"),
    QT_TRANSLATE_NOOP("ProjectRules", "Fosc=32MHz Fcpu=16MHz \rFosc=16MHz，Fcpu=16MHz "
                                      "\rFosc=8MHz，Fcpu=8MHz \rFosc=4MHz，Fcpu=4MHz"),
    QT_TRANSLATE_NOOP("ProjectRules", "设置数据采样时钟个数，设置范围（0~255)"),
    QT_TRANSLATE_NOOP(
        "ProjectRules",
        "触摸充电电源电压，充电电压越大，触摸计数值越大\n使用注意：必须保证芯片VDD电压 > "
        "用户设置触摸充电电源电压+0.5V"),
    QT_TRANSLATE_NOOP(
        "ProjectRules",
        "触摸放电电阻，设置范围（3~6）：3->放电电阻最小，6->放电电阻最大，方向3（小）-->6(大)"
        "，放电电阻越小，RawData值越小"),
    QT_TRANSLATE_NOOP("ProjectRules", "设置短按键生效时长 = 一轮扫描时间 * 触摸短按键有效时间计数"),
    QT_TRANSLATE_NOOP(
        "ProjectRules",
        "设置长按键生效时长 = 一轮扫描时间 * "
        "触摸长按键有效时间计数\r长按键时间可以配置为0，配置为0则表示不设置时间，可以一直长按,"),
    QT_TRANSLATE_NOOP("ProjectRules", "设置正基准线更新时间 = 一轮扫描时间 * 正基准线复位计数"),
    QT_TRANSLATE_NOOP("ProjectRules", "设置低基准线更新时间 = 一轮扫描时间 * 低基准线复位计数"),
    QT_TRANSLATE_NOOP(
        "ProjectRules",
        "确认按键有效百分比（40~1000）Differ>手指触摸值*确认按键有效值比例/100后按键生效"),
    QT_TRANSLATE_NOOP(
        "ProjectRules",
        "确认按键无效百分比（20~1000）Differ<手指触摸值*确认按键无效值比例/100后按键失效"),
    QT_TRANSLATE_NOOP(
        "ProjectRules",
        "按键确认消抖次数（1~255） 按下消抖时间 = 单个按键扫描时间 * 开启的检测通道个数 * "
        "按键确认消抖次数"),
    QT_TRANSLATE_NOOP(
        "ProjectRules",
        "按键失效消抖次数（1~255） 松开消抖时间 = 单个按键扫描时间 * 开启的检测通道个数 * "
        "按键失效消抖次数"),
    QT_TRANSLATE_NOOP(
        "ProjectRules",
        "触摸有效上限值（0~255）上限值 = QXTouchLib_LIMIT_FACTOR * 对应通道的触摸阈值， "
        "0表示不设置上限"),
    QT_TRANSLATE_NOOP(
        "ProjectRules",
        "设置RawData滤波深度， 打开后系统会对RawData采用递推中位值平均滤波， "
        "即对递推数组进行排序后去除最高值和最低值，然后对剩余数据计算平均值    "
        "关闭滤波深度设置为0，低滤波深度设置为3，中滤波深度设置为9， 高滤波深度设置为15"),
    QT_TRANSLATE_NOOP("ProjectRules", "设置按键模式"),
};

QString translate(const char* text)
{
    return QCoreApplication::translate("ProjectRules", text);
}

// Translates at call time, so filterOptions and keyModeOptions are built anew on each call in the
// current interface language, unlike the static numeric lists.
QStringList translated(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list.append(translate(t));
    return list;
}

// x / cycle in floating point the way the checks expect it: a zero cycle makes every
// positive time infinitely long and 0 / 0 compare false with everything.
double perCycle(double x, float cycle)
{
    if (cycle > 0)
        return x / double(cycle);
    // With no cycle, a time of 0 gives NaN, so every range test against it is false and 0 passes;
    // any positive time becomes infinite and fails every upper limit, so only 0 can be stored in a
    // time row while the cycle is zero.
    if (x == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return x > 0 ? std::numeric_limits<double>::infinity()
                 : -std::numeric_limits<double>::infinity();
}

// Truncation towards zero that saturates instead of overflowing.
int32_t truncated(double v)
{
    // NaN, which perCycle returns for 0 / 0, counts as 0.
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

int32_t countOf(int32_t time, float cycle)
{
    // Divides in single precision and truncates. Example: 100 ms over a 0.31875 ms cycle is 313.7,
    // stored as 313; a zero cycle gives 0 instead of an infinite count.
    return cycle > 0 ? truncated(float(time) / cycle) : 0;
}

EditResult refused(const QString& message)
{
    EditResult r;
    r.fail(message);
    return r;
}

EditResult stored()
{
    return {};
}

} // namespace

const QStringList& foscOptions()
{
    static const QStringList list{"32", "16", "8", "4"};
    return list;
}

const QStringList& vdOptions()
{
    static const QStringList list{"2", "2.5", "3", "4"};
    return list;
}

const QStringList& rbsOptions()
{
    static const QStringList list{"3", "4", "5", "6"};
    return list;
}

QStringList filterOptions()
{
    return translated({QT_TRANSLATE_NOOP("ProjectRules", "关闭滤波"),
                       QT_TRANSLATE_NOOP("ProjectRules", "滤波深度-低"),
                       QT_TRANSLATE_NOOP("ProjectRules", "滤波深度-中"),
                       QT_TRANSLATE_NOOP("ProjectRules", "滤波深度-高")});
}

QStringList keyModeOptions()
{
    return translated({QT_TRANSLATE_NOOP("ProjectRules", "多按键模式"),
                       QT_TRANSLATE_NOOP("ProjectRules", "单按键模式"),
                       QT_TRANSLATE_NOOP("ProjectRules", "双按键-组合按键(一组)"),
                       QT_TRANSLATE_NOOP("ProjectRules", "双按键-组合按键(二组)"),
                       QT_TRANSLATE_NOOP("ProjectRules", "双按键-组合按键(三组)"),
                       QT_TRANSLATE_NOOP("ProjectRules", "双按键-组合按键(四组)")});
}

QStringList vdOptionsFor(int chipSeries)
{
    // Series 1 drops the first entry, so its shown position i is vdOptions position i + 1; any
    // other series shows all four.
    return chipSeries == 1 ? vdOptions().mid(1) : vdOptions();
}

int filterDepthValue(int filterIndex)
{
    static const int depths[] = {0, 3, 9, 15};
    // Index 2 gives 9; any index outside 0 … 3, negative included, gives depth 0, the same as
    // filter off.
    return filterIndex >= 0 && filterIndex < 4 ? depths[filterIndex] : 0;
}

int comboGroups(int keyMode)
{
    // Modes 0 and 1 have no groups; mode 2 gives 1, mode 5 gives 4, and any higher index is capped
    // at GroupCount.
    return keyMode >= 2 ? std::min(keyMode - 1, ProjectRecord::GroupCount) : 0;
}

QString label(int row, TextFor use)
{
    return row >= 0 && row < ParameterCount ? textFor(use, "ProjectRules", kLabels[row])
                                            : QString();
}

QString helpText(int row)
{
    return row >= 0 && row < ParameterCount ? translate(kHelp[row]) : QString();
}

int rowOfLabel(const QString& text)
{
    // Compares with the screen-language label, so the text must be the label as the grid shows it;
    // the first matching row is returned.
    for (int row = 0; row < ParameterCount; ++row)
        if (text == label(row))
            return row;
    return -1;
}

Counts computeCounts(const ProjectRecord& record, int enabledChannels)
{
    Counts c;
    // The divisor is Fosc × 1000 / 2 in integers; a record without a clock has no scan.
    const int64_t divisor = int64_t(record.fosc()) * 1000 / 2;
    if (divisor > 0)
        c.single = float(int64_t(record.dscr()) * 256 + 255) / float(divisor);
    // A negative channel count is treated as none, so the cycle and every count are 0.
    c.cycle = c.single * float(std::max(enabledChannels, 0));
    c.shortKey = countOf(record.shortKeyTime(), c.cycle);
    c.longKey = countOf(record.longKeyTime(), c.cycle);
    c.overZero = countOf(record.overZeroTime(), c.cycle);
    c.overLow = countOf(record.overLowTime(), c.cycle);
    // Maxima follow the same cycle: with a 0.31875 ms cycle the short-key maximum is
    // truncated(637.5) = 637 ms.
    c.shortKeyMax = truncated(c.cycle * 2000.0f);
    c.longKeyMax = truncated(c.cycle * 65535.0f);
    c.overZeroMax = truncated(c.cycle * 65535.0f);
    c.overLowMax = truncated(c.cycle * 255.0f);
    return c;
}

Counts recompute(ProjectRecord& record, int enabledChannels, QList<Clamp>* clamped)
{
    Counts c = computeCounts(record, enabledChannels);
    // Only a count above the library limit is changed. The returned count becomes the fixed value
    // itself, and the slot gets the time that count takes over the current cycle, truncated.
    const auto clamp = [&](int row, int32_t& count, int32_t limit, int32_t fixed) {
        if (count <= limit)
            return;
        count = fixed;
        const int32_t before = record.option(row - 2);
        // Example: with a 0.31875 ms cycle, a short-key count over 2000 becomes 1225 and the slot
        // becomes truncated(390.47) = 390.
        const int32_t after = truncated(c.cycle * float(fixed));
        record.setOption(row - 2, after);
        // A rewrite that leaves the slot as it was is not reported.
        if (clamped && before != after)
            clamped->append(Clamp{row, before, after});
    };
    // Each row is tested on its own in row order, so one call can add several Clamp entries.
    clamp(ShortKeyRow, c.shortKey, 2000, 1225);
    clamp(LongKeyRow, c.longKey, 65535, 12255);
    clamp(OverZeroRow, c.overZero, 65535, 306);
    clamp(OverLowRow, c.overLow, 255, 122);
    return c;
}

QString clampNotice(const Clamp& clamp)
{
    // The notice uses the log form of the label and is not passed through translation.
    return QStringLiteral("%1 已按当前扫描周期自动调整：%2 → %3")
        .arg(label(clamp.row, TextFor::Log))
        .arg(clamp.before)
        .arg(clamp.after);
}

QString helpText(int row, const Counts& counts)
{
    int32_t max = 0;
    switch (row) {
    case ShortKeyRow:
        max = counts.shortKeyMax;
        break;
    case LongKeyRow:
        max = counts.longKeyMax;
        break;
    case OverZeroRow:
        max = counts.overZeroMax;
        break;
    case OverLowRow:
        max = counts.overLowMax;
        break;
    default:
        return helpText(row);
    }
    // The appended maximum comes from the counts given, so the help reflects whatever scan time
    // the caller computed.
    return helpText(row) + QCoreApplication::translate("ProjectRules", "\r范围(0~ %1)").arg(max);
}

void changeKeyMode(ProjectRecord& record, int newMode)
{
    // Groups below the smaller of the old and new group counts keep their pins; every later group
    // up to D is set to 999. Example: mode 4 (3 groups) to mode 2 (1 group) clears B, C and D; a
    // change to mode 0 or 1 clears all four.
    const int keep = std::min(comboGroups(record.keyMode()), comboGroups(newMode));
    for (int g = keep; g < ProjectRecord::GroupCount; ++g) {
        record.setComboPin(g, 0, ProjectRecord::None);
        record.setComboPin(g, 1, ProjectRecord::None);
    }
    record.setKeyMode(newMode);
}

QString rowProblem(const ProjectRecord& record, int row, uint32_t value, const Counts& c)
{
    const double v = double(value);
    // A value the slot cannot hold is beyond every time row's range.
    const double vPerCycle = value > uint32_t(std::numeric_limits<int32_t>::max())
                                 ? std::numeric_limits<double>::infinity()
                                 : perCycle(v, c.cycle);
    // Each row compares the new value with the other slots as stored now, so paired rows
    // (short/long key, touch/no-touch ratio, low baseline/release debounce) are each tested
    // against the other's current value; the first rule broken gives the message.
    switch (row) {
    case FoscRow:
        if (!foscOptions().contains(QString::number(value)))
            return QCoreApplication::translate("ProjectRules",
                                               "系统时钟只能选择 32、16、8 或 4 MHz");
        break;
    case DscrRow:
        if (value >= 256)
            return QCoreApplication::translate("ProjectRules", "DSCR设置范围：（0~255）");
        break;
    case VdRow:
        if (value >= uint32_t(vdOptions().size()))
            return QCoreApplication::translate("ProjectRules", "VD选项无效");
        break;
    case RbsRow:
        if (!rbsOptions().contains(QString::number(value)))
            return QCoreApplication::translate("ProjectRules", "RSB设置范围：（3~6）");
        break;
    case ShortKeyRow:
        // A long-key time of 0 means no limit, so only the range test applies then.
        if (record.longKeyTime() != 0 && v >= double(record.longKeyTime()))
            return QCoreApplication::translate("ProjectRules", "短按键生效时间不能等于大于长按键");
        if (vPerCycle > 2000)
            return QCoreApplication::translate("ProjectRules", "短按键生效最长时间范围0- %1")
                .arg(c.shortKeyMax);
        break;
    case LongKeyRow:
        // A long time of 0 skips the ordering test; one message covers both the ordering and the
        // range fault.
        if ((value != 0 && double(record.shortKeyTime()) >= v) || vPerCycle > 65535)
            return QCoreApplication::translate("ProjectRules",
                                               "长按键生效最长时间范围：短按键生效时间~ %1")
                .arg(c.longKeyMax);
        break;
    case OverZeroRow:
        if (vPerCycle > 65535)
            return QCoreApplication::translate("ProjectRules",
                                               "正基准线复位时间设置范围：（0~ %1）")
                .arg(c.overZeroMax);
        break;
    case OverLowRow:
        // Uses the untruncated count: with a 0.31875 ms cycle and release debounce 10, 3 ms (9.41
        // cycles) is refused and 4 ms (12.5 cycles) passes.
        if (double(record.releaseDebounce()) > vPerCycle)
            return QCoreApplication::translate("ProjectRules",
                                               "低基准线复位时间必须大于按键离开消抖次数");
        if (vPerCycle > 255)
            return QCoreApplication::translate("ProjectRules", "低基准线复位时间范围0 - %1")
                .arg(c.overLowMax);
        break;
    case TouchRatioRow:
        // The ordering test runs before the range test, so a value that breaks both gets the
        // ordering message.
        if (v <= double(record.noTouchRatio()))
            return QCoreApplication::translate("ProjectRules",
                                               "确认按键有效比例必须大于无效百比例");
        if (value < 40 || value > 1000)
            return QCoreApplication::translate("ProjectRules",
                                               "确认按键有效值比例：设置范围（40~1000）");
        break;
    case NoTouchRatioRow:
        if (v >= double(record.touchRatio()))
            return QCoreApplication::translate("ProjectRules", "确认按键无效比例必须小于有效比例");
        if (value < 20 || value > 1000)
            return QCoreApplication::translate("ProjectRules",
                                               "确认按键无效值比例：设置范围（20~1000）");
        break;
    case TouchDebounceRow:
        if (value < 1 || value > 255)
            return QCoreApplication::translate("ProjectRules",
                                               "确认按键消抖次数：设置范围（1~255）");
        break;
    case ReleaseDebounceRow:
        // The debounce count itself is compared with the low-baseline count; with a zero cycle and
        // a zero low time the NaN makes this test pass.
        if (v > perCycle(record.overLowTime(), c.cycle))
            return QCoreApplication::translate("ProjectRules",
                                               "按失效开消抖次数必须小于低基准线复位时间");
        if (value < 1 || value > 255)
            return QCoreApplication::translate("ProjectRules", "按键失效消抖次数范围1-255");
        break;
    case LimitFactorRow:
        if (value > 255)
            return QCoreApplication::translate("ProjectRules", "触摸有效上限值范围0 - 255");
        break;
    case FilterDepthRow:
        // VD, filter and key mode store an option index, so the test is against the list length;
        // VD is tested against all four entries whatever the chip series.
        if (value >= uint32_t(filterOptions().size()))
            return QCoreApplication::translate("ProjectRules", "滤波深度选项无效");
        break;
    case KeyModeRow:
        if (value >= uint32_t(keyModeOptions().size()))
            return QCoreApplication::translate("ProjectRules", "按键模式选项无效");
        break;
    default:
        break;
    }
    return QString();
}

QString recordProblem(const ProjectRecord& record, const Counts& counts)
{
    // Rows are visited in order, each judged against the others as stored, so the first broken
    // rule in row order is reported.
    for (int row = FoscRow; row < ParameterCount; ++row) {
        // A negative slot reads as a huge unsigned value: outside every row's range.
        const QString problem = rowProblem(record, row, uint32_t(record.option(row - 2)), counts);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

EditResult applyEdit(ProjectRecord& record, int row, uint32_t value, const EditContext& context)
{
    // Without an open project nothing is checked or stored.
    if (!context.projectOpen)
        return refused(QCoreApplication::translate("ProjectRules", "请新建或打开一个工程"));
    // Rows 0 and 1 and any row outside the grid are refused with an empty message.
    if (row < FoscRow || row >= ParameterCount)
        return refused(QString());
    // Counts come from the caller's enabled-channel count and the record before the edit.
    if (const QString problem =
            rowProblem(record, row, value, computeCounts(record, context.enabledChannels));
        !problem.isEmpty())
        return refused(problem);

    // The key mode goes through changeKeyMode, so pins of groups past the new group count are
    // cleared; comboGroupCount tells the caller how many groups to show.
    if (row == KeyModeRow) {
        changeKeyMode(record, int(value));
        EditResult r = stored();
        r.comboGroupCount = comboGroups(int(value));
        return r;
    }
    record.setOption(row - 2, int32_t(value));
    // Only Fosc and DSCR change the scan time; other edits leave the time rows alone and
    // recomputed stays false.
    if (row != FoscRow && row != DscrRow)
        return stored();
    // Fosc and DSCR change the scan time: pull the time rows back into range.
    EditResult r = stored();
    // Time rows already stored may exceed the new limits; recompute rewrites those slots and lists
    // each change in r.clamped.
    recompute(record, context.enabledChannels, &r.clamped);
    r.recomputed = true;
    return r;
}

} // namespace ProjectRules
