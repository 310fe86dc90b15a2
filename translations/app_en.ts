<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于 Quillon</source>
        <translation>About Quillon</translation>
    </message>
    <message>
        <source>触摸按键调试与配置工具</source>
        <translation>Touch key debugging and configuration tool</translation>
    </message>
    <message>
        <source>日志文件：%1</source>
        <translation>Log file: %1</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CDebugView</name>
    <message>
        <source>曲线</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>按键统计</source>
        <translation>Key Statistics</translation>
    </message>
    <message>
        <source>语言设置将在下次启动时生效。</source>
        <translation>The language setting takes effect at the next start.</translation>
    </message>
    <message>
        <source>导入配置完成</source>
        <translation>Configuration imported</translation>
    </message>
    <message>
        <source>正在复制示例工程...</source>
        <translation>Copying the demo project...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CQuillonApp</name>
    <message>
        <source>找不到文件：%1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>找不到帮助文件：%1</source>
        <translation>Help file not found: %1</translation>
    </message>
    <message>
        <source>没有能打开帮助文件的程序，请安装PDF阅读程序后打开：
%1</source>
        <translation>No program can open the help file. Install a PDF viewer, then open:
%1</translation>
    </message>
</context>
<context>
    <name>CQuillonDoc</name>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>CQuillonTabView</name>
    <message>
        <source>配置</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>调试</source>
        <translation>Debug</translation>
    </message>
</context>
<context>
    <name>DebugSession</name>
    <message>
        <source>加载文件错误！</source>
        <translation>Error loading the file!</translation>
    </message>
    <message>
        <source>找不到文件：%1</source>
        <translation>File not found: %1</translation>
    </message>
</context>
<context>
    <name>ResourceSet</name>
    <message>
        <source>工程</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>新建工程</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>打开工程</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>关闭工程</source>
        <translation>Close Project</translation>
    </message>
    <message>
        <source>保存工程</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>生成代码文件</source>
        <translation>Generate Code</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>数据文件</source>
        <translation>Data File</translation>
    </message>
    <message>
        <source>保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>另存为(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>加载数据文件</source>
        <translation>Load Data File</translation>
    </message>
    <message>
        <source>回放数据文件</source>
        <translation>Replay Data File</translation>
    </message>
    <message>
        <source>保存数据最大个数设置</source>
        <translation>Saved Data Limit</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>开始	(F5)</source>
        <translation>Start	(F5)</translation>
    </message>
    <message>
        <source>暂停/继续	(SPACE)</source>
        <translation>Pause/Resume	(SPACE)</translation>
    </message>
    <message>
        <source>停止	(Shift+F5)</source>
        <translation>Stop	(Shift+F5)</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>RawData显示原始数据</source>
        <translation>RawData Shows Raw Data</translation>
    </message>
    <message>
        <source>RawData显示滤波</source>
        <translation>RawData Shows Filtered Data</translation>
    </message>
    <message>
        <source>BaseLine显示原始数据</source>
        <translation>BaseLine Shows Raw Data</translation>
    </message>
    <message>
        <source>按键有效标志位字幕显示</source>
        <translation>Caption on Valid Key Flag</translation>
    </message>
    <message>
        <source>按键有效标志位声音提示</source>
        <translation>Beep on Valid Key Flag</translation>
    </message>
    <message>
        <source>停止后保留曲线</source>
        <translation>Keep Curves After Stop</translation>
    </message>
    <message>
        <source>RawData显示滤波/双频数据</source>
        <translation>RawData Shows Filtered/Dual-Frequency Data</translation>
    </message>
    <message>
        <source>BaseLine显示双频数据</source>
        <translation>BaseLine Shows Dual-Frequency Data</translation>
    </message>
    <message>
        <source>双频1按键有效标志位字幕显示</source>
        <translation>Dual-Frequency 1: Caption on Valid Key Flag</translation>
    </message>
    <message>
        <source>双频1按键有效标志位声音提示</source>
        <translation>Dual-Frequency 1: Beep on Valid Key Flag</translation>
    </message>
    <message>
        <source>双频2按键有效标志位字幕显示</source>
        <translation>Dual-Frequency 2: Caption on Valid Key Flag</translation>
    </message>
    <message>
        <source>双频2按键有效标志位声音提示</source>
        <translation>Dual-Frequency 2: Beep on Valid Key Flag</translation>
    </message>
    <message>
        <source>配置文件</source>
        <translation>Configuration File</translation>
    </message>
    <message>
        <source>导入配置(&amp;O)	Ctrl+O</source>
        <translation>Imp&amp;ort Configuration	Ctrl+O</translation>
    </message>
    <message>
        <source>导出配置(&amp;S)</source>
        <translation>&amp;Export Configuration</translation>
    </message>
    <message>
        <source>调试模式</source>
        <translation>Debug Mode</translation>
    </message>
    <message>
        <source>静态调试</source>
        <translation>Static Debugging</translation>
    </message>
    <message>
        <source>手动动态调试</source>
        <translation>Manual Dynamic Debugging</translation>
    </message>
    <message>
        <source>自适应动态调试</source>
        <translation>Adaptive Dynamic Debugging</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <source>工具栏和停靠窗口</source>
        <translation>Toolbars and Docking Windows</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status Bar</translation>
    </message>
    <message>
        <source>通道设置</source>
        <translation>Channel Settings</translation>
    </message>
    <message>
        <source>用户设置</source>
        <translation>User Settings</translation>
    </message>
    <message>
        <source>显示设置</source>
        <translation>Display Settings</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>查看帮助</source>
        <translation>View Help</translation>
    </message>
    <message>
        <source>关于 Quillon(&amp;A)...</source>
        <translation>&amp;About Quillon...</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
</context>
<context>
    <name>SessionRules</name>
    <message>
        <source>静态调试</source>
        <translation>Static debugging</translation>
    </message>
    <message>
        <source>自适应动态调试</source>
        <translation>Adaptive dynamic debugging</translation>
    </message>
    <message>
        <source>手动动态调试</source>
        <translation>Manual dynamic debugging</translation>
    </message>
</context>
<context>
    <name>StatusPanes</name>
    <message>
        <source>COM00通讯正常</source>
        <translation>COM00 connected</translation>
    </message>
    <message>
        <source>外部供电</source>
        <translation>External supply</translation>
    </message>
    <message>
        <source>已保存 0/2000 行</source>
        <translation>Saved 0/2000 rows</translation>
    </message>
</context>
<context>
    <name>ToolbarLayout</name>
    <message>
        <source>新建工程</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>打开工程</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>保存工程</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>生成代码文件</source>
        <translation>Generate Code</translation>
    </message>
    <message>
        <source>开始 (F5)</source>
        <translation>Start (F5)</translation>
    </message>
    <message>
        <source>暂停/继续 (SPACE)</source>
        <translation>Pause/Resume (SPACE)</translation>
    </message>
    <message>
        <source>停止 (Shift+F5)</source>
        <translation>Stop (Shift+F5)</translation>
    </message>
</context>
</TS>
