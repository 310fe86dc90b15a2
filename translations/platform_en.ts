<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Shell</name>
    <message>
        <source>源文件夹不存在：%1</source>
        <translation>Source folder does not exist: %1</translation>
    </message>
    <message>
        <source>无法创建文件夹：%1</source>
        <translation>Cannot create folder: %1</translation>
    </message>
    <message>
        <source>复制已取消</source>
        <translation>Copy cancelled</translation>
    </message>
    <message>
        <source>无法复制文件：%1</source>
        <translation>Cannot copy file: %1</translation>
    </message>
    <message>
        <source>正在复制文件...</source>
        <translation>Copying files...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
