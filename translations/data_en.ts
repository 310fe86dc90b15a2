<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CsvFile</name>
    <message>
        <source>文件名不能为空</source>
        <translation>The file name cannot be empty.</translation>
    </message>
    <message>
        <source>打开文件失败</source>
        <translation>Opening the file failed.</translation>
    </message>
    <message>
        <source>加载文件错误！</source>
        <translation>The file could not be loaded.</translation>
    </message>
</context>
<context>
    <name>CsvRunWriter</name>
    <message>
        <source>文件打开失败：%1</source>
        <translation>Opening the file failed: %1</translation>
    </message>
    <message>
        <source>文件写入失败：%1</source>
        <translation>Writing the file failed: %1</translation>
    </message>
</context>
<context>
    <name>KeyStatistics</name>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>—（未触摸样本不足）</source>
        <translation>— (too few untouched samples)</translation>
    </message>
    <message>
        <source>—（无触摸）</source>
        <translation>— (no touch)</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>读取波特率参数错误</source>
        <translation>The baud rate settings could not be read.</translation>
    </message>
</context>
</TS>
