<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>COptionView</name>
    <message>
        <source>请新建或打开一个工程</source>
        <translation>Create or open a project first.</translation>
    </message>
    <message>
        <source>波特率: %1</source>
        <translation>Baud rate: %1</translation>
    </message>
    <message>
        <source>组合按键%1</source>
        <translation>Combination %1</translation>
    </message>
</context>
<context>
    <name>CTKTHRDlg</name>
    <message>
        <source>长按</source>
        <translation>Long</translation>
    </message>
    <message>
        <source>短按</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>确认按键无效比例：</source>
        <translation>Release ratio:</translation>
    </message>
    <message>
        <source>替换阈值参数</source>
        <translation>Replace Thresholds</translation>
    </message>
    <message>
        <source>确认按键有效比例</source>
        <translation>Touch ratio</translation>
    </message>
    <message>
        <source>长短按键切换:</source>
        <translation>Long/short press:</translation>
    </message>
</context>
<context>
    <name>ConfigGenerator</name>
    <message>
        <source>拷贝文件失败 ：FileName : %1, FilePath : %2, FileExt :%3</source>
        <translation>Copying files failed: FileName: %1, FilePath: %2, FileExt: %3</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create folder %1.</translation>
    </message>
    <message>
        <source>找不到文件夹 %1</source>
        <translation>Folder %1 not found.</translation>
    </message>
    <message>
        <source>无法重命名为 %1</source>
        <translation>Cannot rename to %1.</translation>
    </message>
    <message>
        <source>复制失败</source>
        <translation>Copy failed.</translation>
    </message>
    <message>
        <source>代码文件已生成：%1</source>
        <translation>Code files generated: %1</translation>
    </message>
    <message>
        <source>没有文件被修改（内容与上次生成相同）</source>
        <translation>No file was changed (same content as last time).</translation>
    </message>
    <message>
        <source>已修改的文件：</source>
        <translation>Changed files:</translation>
    </message>
    <message>
        <source>请选择至少一个通道</source>
        <translation>Select at least one channel.</translation>
    </message>
    <message>
        <source>未打开工程</source>
        <translation>No project is open.</translation>
    </message>
    <message>
        <source>无法打开Keil工程：%1（请确认已安装Keil uVision并关联.uvproj文件）</source>
        <translation>Cannot open the Keil project: %1 (check that Keil uVision is installed and opens .uvproj files).</translation>
    </message>
</context>
<context>
    <name>ConfigImport</name>
    <message>
        <source>%1打开失败！</source>
        <translation>%1 cannot be opened.</translation>
    </message>
</context>
<context>
    <name>ConfigMenu</name>
    <message>
        <source>请选择keil工程文件(.uvproj)</source>
        <translation>Select a Keil project file (.uvproj)</translation>
    </message>
    <message>
        <source>未找到文件:GeneralKey_Touch_Lib_CFG.h</source>
        <translation>File not found: GeneralKey_Touch_Lib_CFG.h</translation>
    </message>
    <message>
        <source>导出配置完成：%1
已写入 %2 个通道的手指触摸值</source>
        <translation>Configuration exported: %1
Finger thresholds written for %2 channels.</translation>
    </message>
</context>
<context>
    <name>DevicePath</name>
    <message>
        <source>设备文件中的路径无效（%1）：%2</source>
        <translation>Invalid path in the device file (%1): %2</translation>
    </message>
    <message>
        <source>路径为空</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>含有控制字符</source>
        <translation>contains control characters</translation>
    </message>
    <message>
        <source>不能是绝对路径</source>
        <translation>must not be absolute</translation>
    </message>
    <message>
        <source>超出所在文件夹</source>
        <translation>leads out of its folder</translation>
    </message>
</context>
<context>
    <name>GridRows</name>
    <message>
        <source>MCU型号设置</source>
        <translation>MCU Model</translation>
    </message>
    <message>
        <source>MCU系统设置</source>
        <translation>MCU System</translation>
    </message>
    <message>
        <source>触摸寄存器设置</source>
        <translation>Touch Registers</translation>
    </message>
    <message>
        <source>触摸基线设置</source>
        <translation>Touch Baseline</translation>
    </message>
    <message>
        <source>触摸阈值设置</source>
        <translation>Touch Threshold</translation>
    </message>
    <message>
        <source>其他设置</source>
        <translation>Other</translation>
    </message>
</context>
<context>
    <name>HeaderRewriter</name>
    <message>
        <source>%1打开失败！</source>
        <translation>%1 cannot be opened.</translation>
    </message>
    <message>
        <source>%1创建失败！</source>
        <translation>%1 cannot be created.</translation>
    </message>
</context>
<context>
    <name>McuUartDlg</name>
    <message>
        <source>注意事项：</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud Rate</translation>
    </message>
    <message>
        <source>MCU波特率：</source>
        <translation>MCU baud rate:</translation>
    </message>
</context>
<context>
    <name>PackageGeometry</name>
    <message>
        <source>引脚数量错误</source>
        <translation>Wrong pin count</translation>
    </message>
</context>
<context>
    <name>PinRemap</name>
    <message>
        <source>按键TK%1：新封装没有此通道</source>
        <translation>Key TK%1: the new package has no such channel</translation>
    </message>
    <message>
        <source>发送引脚(TX)：%1</source>
        <translation>Debug TX pin: %1</translation>
    </message>
    <message>
        <source>%1：%2、%3</source>
        <translation>%1: %2, %3</translation>
    </message>
    <message>
        <source>更换型号或封装后，以下引脚分配已清除，请在工程页重新分配：
</source>
        <translation>The model or package changed; these pin assignments were cleared. Assign them again on the project page:
</translation>
    </message>
</context>
<context>
    <name>Project</name>
    <message>
        <source>找不到文件：%1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>文件名不能为空</source>
        <translation>The file name must not be empty.</translation>
    </message>
    <message>
        <source>保存文件失败</source>
        <translation>Saving the file failed.</translation>
    </message>
    <message>
        <source>请新建或打开一个工程</source>
        <translation>Create or open a project first.</translation>
    </message>
</context>
<context>
    <name>ProjectFile</name>
    <message>
        <source>文件打开失败 : %1</source>
        <translation>Cannot open the file: %1</translation>
    </message>
</context>
<context>
    <name>ProjectPage</name>
    <message>
        <source>是否保存并退出程序</source>
        <translation>Save the project and quit?</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>ProjectRules</name>
    <message>
        <source>MCU</source>
        <translation>MCU</translation>
    </message>
    <message>
        <source>封装</source>
        <translation>Package</translation>
    </message>
    <message>
        <source>当前系统时钟Fosc（MHz）</source>
        <translation>Clock Fosc (MHz)</translation>
    </message>
    <message>
        <source>DSCR：采样时钟个数</source>
        <translation>DSCR: sample clocks</translation>
    </message>
    <message>
        <source>VD：充电电源电压(V)</source>
        <translation>VD: charge voltage (V)</translation>
    </message>
    <message>
        <source>RSB：放电电阻</source>
        <translation>RSB: resistor</translation>
    </message>
    <message>
        <source>短按键生效最长时间(ms)</source>
        <translation>Short press max (ms)</translation>
    </message>
    <message>
        <source>长按键生效最长时间(ms)</source>
        <translation>Long press max (ms)</translation>
    </message>
    <message>
        <source>正基准线更新时间(ms)</source>
        <translation>Baseline update (ms)</translation>
    </message>
    <message>
        <source>低基准线复位时间(ms)</source>
        <translation>Low baseline (ms)</translation>
    </message>
    <message>
        <source>确认按键有效值比例</source>
        <translation>Touch confirm ratio</translation>
    </message>
    <message>
        <source>确认按键无效值比例</source>
        <translation>Release confirm ratio</translation>
    </message>
    <message>
        <source>按键确认消抖次数</source>
        <translation>Touch debounce</translation>
    </message>
    <message>
        <source>按键失效消抖次数</source>
        <translation>Release debounce</translation>
    </message>
    <message>
        <source>触摸有效上限值</source>
        <translation>Touch limit factor</translation>
    </message>
    <message>
        <source>RawData滤波深度</source>
        <translation>Raw data filter</translation>
    </message>
    <message>
        <source>按键模式选择</source>
        <translation>Key mode</translation>
    </message>
    <message>
        <source>MCU型号选择</source>
        <translation>MCU model</translation>
    </message>
    <message>
        <source>MCU封装选择</source>
        <translation>MCU package</translation>
    </message>
    <message>
        <source>Fosc=32MHz Fcpu=16MHz <byte value="xd"/>Fosc=16MHz，Fcpu=16MHz <byte value="xd"/>Fosc=8MHz，Fcpu=8MHz <byte value="xd"/>Fosc=4MHz，Fcpu=4MHz</source>
        <translation>Fosc=32MHz, Fcpu=16MHz <byte value="xd"/>Fosc=16MHz, Fcpu=16MHz <byte value="xd"/>Fosc=8MHz, Fcpu=8MHz <byte value="xd"/>Fosc=4MHz, Fcpu=4MHz</translation>
    </message>
    <message>
        <source>设置数据采样时钟个数，设置范围（0~255)</source>
        <translation>Number of sample clocks, range (0~255)</translation>
    </message>
    <message>
        <source>触摸充电电源电压，充电电压越大，触摸计数值越大
使用注意：必须保证芯片VDD电压 &gt; 用户设置触摸充电电源电压+0.5V</source>
        <translation>Touch charge voltage: the higher the voltage, the higher the touch counts.
Note: the chip&apos;s VDD must be above the charge voltage set here + 0.5 V.</translation>
    </message>
    <message>
        <source>触摸放电电阻，设置范围（3~6）：3-&gt;放电电阻最小，6-&gt;放电电阻最大，方向3（小）--&gt;6(大)，放电电阻越小，RawData值越小</source>
        <translation>Touch discharge resistor, range (3~6): 3 -&gt; smallest, 6 -&gt; largest; the smaller the resistor, the smaller the raw data.</translation>
    </message>
    <message>
        <source>设置短按键生效时长 = 一轮扫描时间 * 触摸短按键有效时间计数</source>
        <translation>Short press time = scan cycle time * short press count</translation>
    </message>
    <message>
        <source>设置长按键生效时长 = 一轮扫描时间 * 触摸长按键有效时间计数<byte value="xd"/>长按键时间可以配置为0，配置为0则表示不设置时间，可以一直长按,</source>
        <translation>Long press time = scan cycle time * long press count<byte value="xd"/>0 sets no time limit: the key may be held for ever.</translation>
    </message>
    <message>
        <source>设置正基准线更新时间 = 一轮扫描时间 * 正基准线复位计数</source>
        <translation>Positive baseline update time = scan cycle time * positive baseline reset count</translation>
    </message>
    <message>
        <source>设置低基准线更新时间 = 一轮扫描时间 * 低基准线复位计数</source>
        <translation>Low baseline update time = scan cycle time * low baseline reset count</translation>
    </message>
    <message>
        <source>确认按键有效百分比（40~1000）Differ&gt;手指触摸值*确认按键有效值比例/100后按键生效</source>
        <translation>Touch confirm percentage (40~1000): the key becomes valid when Differ &gt; finger threshold * touch confirm ratio / 100</translation>
    </message>
    <message>
        <source>确认按键无效百分比（20~1000）Differ&lt;手指触摸值*确认按键无效值比例/100后按键失效</source>
        <translation>Release confirm percentage (20~1000): the key is released when Differ &lt; finger threshold * release confirm ratio / 100</translation>
    </message>
    <message>
        <source>按键确认消抖次数（1~255） 按下消抖时间 = 单个按键扫描时间 * 开启的检测通道个数 * 按键确认消抖次数</source>
        <translation>Touch debounce count (1~255): press debounce time = single-channel scan time * enabled channels * touch debounce count</translation>
    </message>
    <message>
        <source>按键失效消抖次数（1~255） 松开消抖时间 = 单个按键扫描时间 * 开启的检测通道个数 * 按键失效消抖次数</source>
        <translation>Release debounce count (1~255): release debounce time = single-channel scan time * enabled channels * release debounce count</translation>
    </message>
    <message>
        <source>触摸有效上限值（0~255）上限值 = QXTouchLib_LIMIT_FACTOR * 对应通道的触摸阈值， 0表示不设置上限</source>
        <translation>Touch limit factor (0~255): upper limit = QXTouchLib_LIMIT_FACTOR * the channel&apos;s touch threshold; 0 sets no limit</translation>
    </message>
    <message>
        <source>设置RawData滤波深度， 打开后系统会对RawData采用递推中位值平均滤波， 即对递推数组进行排序后去除最高值和最低值，然后对剩余数据计算平均值    关闭滤波深度设置为0，低滤波深度设置为3，中滤波深度设置为9， 高滤波深度设置为15</source>
        <translation>Raw data filter depth: when on, raw data is smoothed by a moving median average (the window is sorted, the highest and lowest values are dropped and the rest averaged). Off: depth 0, low: 3, medium: 9, high: 15.</translation>
    </message>
    <message>
        <source>设置按键模式</source>
        <translation>Key mode</translation>
    </message>
    <message>
        <source>关闭滤波</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>滤波深度-低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>滤波深度-中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>滤波深度-高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>多按键模式</source>
        <translation>Multi-key</translation>
    </message>
    <message>
        <source>单按键模式</source>
        <translation>Single key</translation>
    </message>
    <message>
        <source>双按键-组合按键(一组)</source>
        <translation>1 combo</translation>
    </message>
    <message>
        <source>双按键-组合按键(二组)</source>
        <translation>2 combos</translation>
    </message>
    <message>
        <source>双按键-组合按键(三组)</source>
        <translation>3 combos</translation>
    </message>
    <message>
        <source>双按键-组合按键(四组)</source>
        <translation>4 combos</translation>
    </message>
    <message>
        <source><byte value="xd"/>范围(0~ %1)</source>
        <translation><byte value="xd"/>Range (0~ %1)</translation>
    </message>
    <message>
        <source>系统时钟只能选择 32、16、8 或 4 MHz</source>
        <translation>The system clock can only be 32, 16, 8 or 4 MHz.</translation>
    </message>
    <message>
        <source>DSCR设置范围：（0~255）</source>
        <translation>DSCR range: (0~255)</translation>
    </message>
    <message>
        <source>VD选项无效</source>
        <translation>Invalid VD option</translation>
    </message>
    <message>
        <source>RSB设置范围：（3~6）</source>
        <translation>RSB range: (3~6)</translation>
    </message>
    <message>
        <source>短按键生效时间不能等于大于长按键</source>
        <translation>The short press time must be less than the long press time.</translation>
    </message>
    <message>
        <source>短按键生效最长时间范围0- %1</source>
        <translation>Short press max time range: 0 - %1</translation>
    </message>
    <message>
        <source>长按键生效最长时间范围：短按键生效时间~ %1</source>
        <translation>Long press max time range: short press time ~ %1</translation>
    </message>
    <message>
        <source>正基准线复位时间设置范围：（0~ %1）</source>
        <translation>Positive baseline reset time range: (0~ %1)</translation>
    </message>
    <message>
        <source>低基准线复位时间必须大于按键离开消抖次数</source>
        <translation>The low baseline reset time must be greater than the release debounce count.</translation>
    </message>
    <message>
        <source>低基准线复位时间范围0 - %1</source>
        <translation>Low baseline reset time range: 0 - %1</translation>
    </message>
    <message>
        <source>确认按键有效比例必须大于无效百比例</source>
        <translation>The touch confirm ratio must be greater than the release confirm ratio.</translation>
    </message>
    <message>
        <source>确认按键有效值比例：设置范围（40~1000）</source>
        <translation>Touch confirm ratio: range (40~1000)</translation>
    </message>
    <message>
        <source>确认按键无效比例必须小于有效比例</source>
        <translation>The release confirm ratio must be less than the touch confirm ratio.</translation>
    </message>
    <message>
        <source>确认按键无效值比例：设置范围（20~1000）</source>
        <translation>Release confirm ratio: range (20~1000)</translation>
    </message>
    <message>
        <source>确认按键消抖次数：设置范围（1~255）</source>
        <translation>Touch debounce count: range (1~255)</translation>
    </message>
    <message>
        <source>按失效开消抖次数必须小于低基准线复位时间</source>
        <translation>The release debounce count must be less than the low baseline reset time.</translation>
    </message>
    <message>
        <source>按键失效消抖次数范围1-255</source>
        <translation>Release debounce count range: 1-255</translation>
    </message>
    <message>
        <source>触摸有效上限值范围0 - 255</source>
        <translation>Touch limit factor range: 0 - 255</translation>
    </message>
    <message>
        <source>滤波深度选项无效</source>
        <translation>Invalid filter depth option</translation>
    </message>
    <message>
        <source>按键模式选项无效</source>
        <translation>Invalid key mode option</translation>
    </message>
    <message>
        <source>请新建或打开一个工程</source>
        <translation>Create or open a project first.</translation>
    </message>
</context>
<context>
    <name>RecordCheck</name>
    <message>
        <source>引脚%1(%2)</source>
        <translation>Pin %1 (%2)</translation>
    </message>
    <message>
        <source>引脚%1</source>
        <translation>Pin %1</translation>
    </message>
    <message>
        <source>组合按键%1</source>
        <translation>Combination key %1</translation>
    </message>
    <message>
        <source>发送引脚(TX)：引脚%1不在封装%2内</source>
        <translation>Debug TX pin: pin %1 is not on package %2</translation>
    </message>
    <message>
        <source>发送引脚(TX)：%1不是端口引脚</source>
        <translation>Debug TX pin: %1 is not a port pin</translation>
    </message>
    <message>
        <source>%1：只分配了一个引脚</source>
        <translation>%1: only one pin is assigned</translation>
    </message>
    <message>
        <source>%1：引脚%2不在封装%3内</source>
        <translation>%1: pin %2 is not on package %3</translation>
    </message>
    <message>
        <source>%1：%2上没有按键</source>
        <translation>%1: no key on %2</translation>
    </message>
    <message>
        <source>%1：按键不能与自身组合</source>
        <translation>%1: a key cannot be combined with itself</translation>
    </message>
    <message>
        <source>设备文件%1：TKSUM = %2 超出范围（1~%3）</source>
        <translation>Device file %1: TKSUM = %2 is out of range (1~%3)</translation>
    </message>
    <message>
        <source>开启的通道数量错误：%1（已分配按键的通道：%2）</source>
        <translation>Wrong number of enabled channels: %1 (channels with a key: %2)</translation>
    </message>
    <message>
        <source>调试串口波特率错误：%1</source>
        <translation>Wrong debug UART baud rate: %1</translation>
    </message>
</context>
<context>
    <name>ThresholdRules</name>
    <message>
        <source>确认按键有效比值范围 40 ~ 1000</source>
        <translation>Touch ratio range: 40 ~ 1000</translation>
    </message>
    <message>
        <source>确认按键无效比值范围 20 ~ 1000 (必须小于确认按键有效比例)</source>
        <translation>Release ratio range: 20 ~ 1000 (must be less than the touch ratio)</translation>
    </message>
    <message>
        <source>手指触摸值范围 25 ~ 65536</source>
        <translation>Finger threshold range: 25 ~ 65535</translation>
    </message>
    <message>
        <source>查找文件超时：%1</source>
        <translation>Searching for the file timed out: %1</translation>
    </message>
    <message>
        <source>未找到文件:%1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>阈值参数已写入：%1
手指触摸值：%2
确认按键有效比例：%3
确认按键无效比例：%4</source>
        <translation>Thresholds written: %1
Finger thresholds: %2
Touch ratio: %3
Release ratio: %4</translation>
    </message>
    <message>
        <source>请选择你需要替换阈值参数的工程代码文件夹(仅限V3.0.1.0版本):</source>
        <translation>Select the firmware project folder whose thresholds to replace (V3.0.1.0 only):</translation>
    </message>
</context>
<context>
    <name>ThresholdTable</name>
    <message>
        <source>手指触摸值范围：25~65535</source>
        <translation>Finger threshold range: 25~65535</translation>
    </message>
</context>
</TS>
