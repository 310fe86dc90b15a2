<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>QXUpdateCheck</name>
    <message>
        <source>  当前版本:            %1
  官网版本:            %2

是否去官网下载最新版本软件？</source>
        <translation>  Your version:        %1
  Latest version:      %2

Go to the website and download the latest version?</translation>
    </message>
    <message>
        <source>默认设置为每天都提醒，是否设置成一周后再提醒？</source>
        <translation>By default you are reminded every day. Remind you again in a week instead?</translation>
    </message>
</context>
</TS>
