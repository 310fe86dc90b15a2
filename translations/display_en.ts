<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CColorSetDlg</name>
    <message>
        <source>颜色设置</source>
        <translation>Color Settings</translation>
    </message>
</context>
<context>
    <name>CDisplaySettingsWnd</name>
    <message>
        <source>显示设置</source>
        <translation>Display Settings</translation>
    </message>
</context>
<context>
    <name>CMaxThDataCountDlg</name>
    <message>
        <source>保存数据最大个数设置</source>
        <translation>Saved Data Limit</translation>
    </message>
    <message>
        <source>设置范围 0-100000000。
0 表示不保存数据；100000000 表示不限制保存数据的个数。
保存的数据越多，保存数据文件所需的时间越长。</source>
        <translation>Range 0-100000000.
0 saves no data; 100000000 saves without a limit.
The more data is kept, the longer saving the data file takes.</translation>
    </message>
</context>
<context>
    <name>CSetMinMaxDlg</name>
    <message>
        <source>纵坐标轴设置</source>
        <translation>Y-Axis Settings</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
</context>
<context>
    <name>CSetPointDlg</name>
    <message>
        <source>滚动显示数据最大个数设置</source>
        <translation>Scroll Display Point Limit</translation>
    </message>
    <message>
        <source>设置范围 200-100000。</source>
        <translation>Range 200-100000.</translation>
    </message>
</context>
<context>
    <name>CSheetView</name>
    <message>
        <source>清屏</source>
        <translation>Clear Screen</translation>
    </message>
</context>
<context>
    <name>CWaveView</name>
    <message>
        <source>压缩显示</source>
        <translation>Compress Display</translation>
    </message>
    <message>
        <source>滚动显示</source>
        <translation>Scroll Display</translation>
    </message>
    <message>
        <source>滚动显示数据最大个数设置</source>
        <translation>Scroll Display Point Limit</translation>
    </message>
    <message>
        <source>纵坐标轴设置</source>
        <translation>Y-Axis Settings</translation>
    </message>
    <message>
        <source>颜色设置</source>
        <translation>Color Settings</translation>
    </message>
    <message>
        <source>清屏</source>
        <translation>Clear Screen</translation>
    </message>
    <message>
        <source>显示阈值线</source>
        <translation>Show Threshold Lines</translation>
    </message>
    <message>
        <source>自动纵坐标</source>
        <translation>Auto Y-Axis</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
</context>
<context>
    <name>DisplayDialogRules</name>
    <message>
        <source>请输入一个正整数。</source>
        <translation>Enter a positive integer.</translation>
    </message>
    <message>
        <source>请输入一个介于 %1 和 %2 之间的整数。</source>
        <translation>Enter an integer between %1 and %2.</translation>
    </message>
    <message>
        <source>请输入一个整数。</source>
        <translation>Enter an integer.</translation>
    </message>
    <message>
        <source>%1坐标轴最小值不能大于最大值！</source>
        <translation>%1 axis: the minimum cannot be greater than the maximum.</translation>
    </message>
</context>
<context>
    <name>DisplaySettingsCore</name>
    <message>
        <source>曲线</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>双频数据</source>
        <translation>Dual-Freq Data</translation>
    </message>
    <message>
        <source>原始数据</source>
        <translation>Raw Data</translation>
    </message>
</context>
<context>
    <name>KeyReport</name>
    <message>
        <source>按键调试报告</source>
        <translation>Key Debug Report</translation>
    </message>
    <message>
        <source>日期：%1</source>
        <translation>Date: %1</translation>
    </message>
    <message>
        <source>数据：%1（%2 个样本）</source>
        <translation>Data: %1 (%2 samples)</translation>
    </message>
    <message>
        <source>端口：%1    固件版本：%2</source>
        <translation>Port: %1    Firmware: %2</translation>
    </message>
    <message>
        <source>芯片：%1    项目：%2</source>
        <translation>Chip: %1    Project: %2</translation>
    </message>
    <message>
        <source>触摸判定：确认比例 %1 %，释放比例 %2 %，确认消抖 %3，释放消抖 %4，最短触摸 %5 个样本；合格：信噪比 ≥ %6</source>
        <translation>Detection: confirm %1 %, release %2 %, debounce %3 in / %4 out, shortest touch %5 samples; pass: SNR ≥ %6</translation>
    </message>
    <message>
        <source>TK%1  信噪比 %2  %3</source>
        <translation>TK%1  SNR %2  %3</translation>
    </message>
    <message>
        <source>红：手指阈值 %1    绿：释放 %2    蓝：Differ</source>
        <translation>Red: finger threshold %1    Green: release %2    Blue: Differ</translation>
    </message>
</context>
<context>
    <name>KeyStatisticsTable</name>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>基线</source>
        <translation>Baseline</translation>
    </message>
    <message>
        <source>噪声(峰峰值)</source>
        <translation>Noise (p-p)</translation>
    </message>
    <message>
        <source>噪声(RMS)</source>
        <translation>Noise (RMS)</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>信噪比</source>
        <translation>SNR</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>触摸次数</source>
        <translation>Touches</translation>
    </message>
    <message>
        <source>当前阈值</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>建议阈值</source>
        <translation>Suggested</translation>
    </message>
    <message>
        <source>%1（噪声过大）</source>
        <translation>%1 (too noisy)</translation>
    </message>
</context>
<context>
    <name>KeyStatisticsView</name>
    <message>
        <source>清零</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>应用建议阈值</source>
        <translation>Apply Suggested Thresholds</translation>
    </message>
    <message>
        <source>导出报告</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>TK%1：%2 → %3%4</source>
        <translation>TK%1: %2 → %3%4</translation>
    </message>
    <message>
        <source>（噪声过大，需改硬件或扫描时间）</source>
        <translation> (too noisy: change the hardware or the scan time)</translation>
    </message>
    <message>
        <source>没有可应用的建议阈值：每个按键至少要触摸一次。</source>
        <translation>No suggested threshold to apply: touch every key at least once.</translation>
    </message>
    <message>
        <source>将建议阈值写入通道设置：
%1

固件中的阈值要在“替换阈值参数”或生成代码后才改变。</source>
        <translation>Write the suggested thresholds to the channel settings:
%1

The firmware keeps its thresholds until &quot;Replace Thresholds&quot; or Generate Code.</translation>
    </message>
    <message>
        <source>按键调试报告</source>
        <translation>Key Debug Report</translation>
    </message>
</context>
<context>
    <name>RowCounter</name>
    <message>
        <source>已保存 %1/%2 行</source>
        <translation>Saved %1/%2 rows</translation>
    </message>
    <message>
        <source>提高上限：菜单 数据文件 → 保存数据最大个数设置（当前 %1 行）</source>
        <translation>To raise the limit: menu Data File → Saved Data Limit (now %1 rows)</translation>
    </message>
    <message>
        <source>本次记录保存的数据行数。达到上限后最早的行被丢弃。
</source>
        <translation>Rows kept for saving in this recording. At the limit the oldest rows are dropped.
</translation>
    </message>
    <message>
        <source>已达到上限：最早的行正被丢弃，保存的文件只含最后 %1 行。
</source>
        <translation>Limit reached: the oldest rows are being dropped; the saved file holds only the last %1 rows.
</translation>
    </message>
</context>
</TS>
