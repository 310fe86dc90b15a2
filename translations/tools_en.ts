<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>QuillonCli</name>
    <message>
        <source>打开文件失败: %1</source>
        <translation>Opening the file failed: %1</translation>
    </message>
    <message>
        <source>加载文件错误！: %1</source>
        <translation>Error loading the file!: %1</translation>
    </message>
    <message>
        <source>加载文件错误！ %1</source>
        <translation>Error loading the file! %1</translation>
    </message>
</context>
</TS>
