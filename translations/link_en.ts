<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AcquisitionWorker</name>
    <message>
        <source>参数调整完成</source>
        <translation>Parameters adjusted</translation>
    </message>
</context>
<context>
    <name>CUartDlg</name>
    <message>
        <source>串口设置</source>
        <translation>Serial Port Settings</translation>
    </message>
    <message>
        <source>串口名：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate:</translation>
    </message>
</context>
<context>
    <name>CVoltageDlg</name>
    <message>
        <source>电源设置</source>
        <translation>Power Settings</translation>
    </message>
    <message>
        <source>电源：</source>
        <translation>Power:</translation>
    </message>
</context>
<context>
    <name>ConnectionRules</name>
    <message>
        <source>外部供电</source>
        <translation>External supply</translation>
    </message>
    <message>
        <source>注意事项：Fosc可选32M,16M</source>
        <translation>Note: Fosc can be 32M, 16M</translation>
    </message>
    <message>
        <source>注意事项：Fosc可选32M,16M,8M</source>
        <translation>Note: Fosc can be 32M, 16M, 8M</translation>
    </message>
    <message>
        <source>注意事项：Fosc可选32M,16M,8M,4M</source>
        <translation>Note: Fosc can be 32M, 16M, 8M, 4M</translation>
    </message>
    <message>
        <source>注意事项：</source>
        <translation>Note:</translation>
    </message>
</context>
<context>
    <name>DialogButtons</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LinkStatus</name>
    <message>
        <source>无设备</source>
        <translation>No device</translation>
    </message>
    <message>
        <source>COM%1通讯正常</source>
        <translation>COM%1 connected</translation>
    </message>
    <message>
        <source>通讯失败</source>
        <translation>Link failed</translation>
    </message>
    <message>
        <source>COM%1通讯失败</source>
        <translation>COM%1 link failed</translation>
    </message>
    <message>
        <source>COM%1未连接</source>
        <translation>COM%1 not connected</translation>
    </message>
</context>
<context>
    <name>PortProblem</name>
    <message>
        <source>无权访问 %1：请将当前用户加入 dialout 组（sudo usermod -aG dialout $USER），然后重新登录</source>
        <translation>No access to %1: add the current user to the dialout group (sudo usermod -aG dialout $USER), then log in again.</translation>
    </message>
    <message>
        <source>%1 正被其他程序占用，请先关闭该程序</source>
        <translation>%1 is in use by another program; close that program first.</translation>
    </message>
    <message>
        <source>%1 正被其他程序占用（%2），请先关闭该程序</source>
        <translation>%1 is in use by another program (%2); close that program first.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
</TS>
