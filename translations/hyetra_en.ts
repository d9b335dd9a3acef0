<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>hyetra::ChartPublishing</name>
    <message>
        <source>P=%1年</source>
        <translation>P=%1 yr</translation>
    </message>
</context>
<context>
    <name>hyetra::HelpLinks</name>
    <message>
        <source>加Q群</source>
        <translation>Join the QQ group </translation>
    </message>
</context>
<context>
    <name>hyetra::TFormAbout</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>版本：Ver</source>
        <translation>Version: Ver</translation>
    </message>
</context>
<context>
    <name>hyetra::TFormAddNewRainModel</name>
    <message>
        <source>添加新曲线</source>
        <translation>Add new curve</translation>
    </message>
    <message>
        <source>暴雨强度公式</source>
        <translation>Storm intensity formula</translation>
    </message>
    <message>
        <source>参数A1</source>
        <translation>Parameter A1</translation>
    </message>
    <message>
        <source>参数c</source>
        <translation>Parameter C</translation>
    </message>
    <message>
        <source>参数b</source>
        <translation>Parameter b</translation>
    </message>
    <message>
        <source>参数n</source>
        <translation>Parameter n</translation>
    </message>
    <message>
        <source>设计重现期(年)：</source>
        <translation>Return period (yr):</translation>
    </message>
    <message>
        <source>设计重现期，单位（年）</source>
        <translation>Design return period, in years; several separated by commas, semicolons or spaces</translation>
    </message>
    <message>
        <source>重现期P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>降雨历时(分钟)：</source>
        <translation>Duration (min):</translation>
    </message>
    <message>
        <source>降雨历时，单位（分钟）</source>
        <translation>Storm duration, in minutes</translation>
    </message>
    <message>
        <source>暴雨历时T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>峰值比例(0-1)：</source>
        <translation>Peak ratio (0–1):</translation>
    </message>
    <message>
        <source>峰值比例，取值0~1之间</source>
        <translation>Peak ratio, between 0 and 1</translation>
    </message>
    <message>
        <source>雨峰位置r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>时段(分钟)：</source>
        <translation>Time step (min):</translation>
    </message>
    <message>
        <source>计算时段，单位（分钟），大于0且不超过降雨历时</source>
        <translation>Time step, in minutes: greater than 0 and not longer than the duration</translation>
    </message>
    <message>
        <source>时段Δt</source>
        <translation>Δt</translation>
    </message>
    <message>
        <source>计算方法：</source>
        <translation>Method:</translation>
    </message>
    <message>
        <source>瞬时强度</source>
        <translation>Instantaneous intensity</translation>
    </message>
    <message>
        <source>时段平均</source>
        <translation>Block average</translation>
    </message>
    <message>
        <source>每个时段起点的瞬时强度，雨量 = i·Δt</source>
        <translation>The intensity at the start of each step; the step&apos;s depth is i·Δt</translation>
    </message>
    <message>
        <source>每个时段由累计雨量曲线得出的平均强度</source>
        <translation>The average intensity of each step, from the mass curve</translation>
    </message>
    <message>
        <source>时段末强度</source>
        <translation>Step-end intensity</translation>
    </message>
    <message>
        <source>每个时段终点（t = Δt … T）的瞬时强度，雨量 = i·Δt，与逐分钟列出的芝加哥雨型表一致</source>
        <translation>The intensity at the end of each step (t = Δt … T); the step&apos;s depth is i·Δt, as in Chicago tables listed minute by minute</translation>
    </message>
    <message>
        <source>公式形式：</source>
        <translation>Formula form:</translation>
    </message>
    <message>
        <source>q = 167·i，A1 = Aq/167</source>
        <translation>q = 167·i, A1 = Aq/167</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>参数Aq（A1 = Aq/167）</source>
        <translation>Parameter Aq (A1 = Aq/167)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>公式类型：</source>
        <translation>Formula type:</translation>
    </message>
    <message>
        <source>总公式</source>
        <translation>Total formula</translation>
    </message>
    <message>
        <source>单一重现期公式</source>
        <translation>Per-P lines</translation>
    </message>
    <message>
        <source>重现期区间公式</source>
        <translation>Interval formulas</translation>
    </message>
    <message>
        <source>每个重现期一行：A、b、n</source>
        <translation>One line per return period: A, b, n</translation>
    </message>
    <message>
        <source>重现期区间内A、b、n各为p1 + p2·ln(P − p3)</source>
        <translation>Within each range of P, A, b and n are each p1 + p2·ln(P − p3)</translation>
    </message>
    <message>
        <source>分区</source>
        <translation>Zones</translation>
    </message>
    <message>
        <source>公式表加分区列（zone）：一个文件中多个分区的公式</source>
        <translation>Adds the zone column: the formulas of several zones in one table</translation>
    </message>
    <message>
        <source>分段</source>
        <translation>Parts</translation>
    </message>
    <message>
        <source>公式表加历时分段列（t_from、t_to，分钟）：不同历时范围用不同公式</source>
        <translation>Adds the duration columns t_from, t_to (min): one formula per range of durations</translation>
    </message>
    <message>
        <source>导入公式...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>从CSV公式表导入（与hyetra-cli --formula读取的文件相同）</source>
        <translation>Imports a formula CSV (the file hyetra-cli --formula reads)</translation>
    </message>
    <message>
        <source>导入公式表</source>
        <translation>Import formula table</translation>
    </message>
    <message>
        <source>公式表(*.csv)</source>
        <translation>Formula tables (*.csv)</translation>
    </message>
    <message>
        <source>所有文件(*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>hyetra::TFormFormulaFit</name>
    <message>
        <source>公式编制</source>
        <translation>Formula compilation</translation>
    </message>
    <message>
        <source>打开三联表...</source>
        <translation>Open P–i–t table...</translation>
    </message>
    <message>
        <source>雨强 i (mm/min)</source>
        <translation>Intensity i (mm/min)</translation>
    </message>
    <message>
        <source>q (L/(s·hm²))</source>
        <translation>q (L/(s·hm²))</translation>
    </message>
    <message>
        <source>降雨量 (mm)</source>
        <translation>Depth (mm)</translation>
    </message>
    <message>
        <source>总公式拟合和平均误差的重现期范围，如 2, 20；留空为全部重现期</source>
        <translation>The return periods the total formula is fitted to and the errors are averaged over, e.g. 2, 20; empty for all</translation>
    </message>
    <message>
        <source>重现期区间的分界点，如 1, 10, 100 表示 [1, 10) 和 [10, 100]</source>
        <translation>The bounds of the return-period ranges, e.g. 1, 10, 100 for [1, 10) and [10, 100]</translation>
    </message>
    <message>
        <source>重新拟合</source>
        <translation>Fit again</translation>
    </message>
    <message>
        <source>表中数值</source>
        <translation>Table values</translation>
    </message>
    <message>
        <source>总公式的对数</source>
        <translation>Logarithm of the total formula</translation>
    </message>
    <message>
        <source>重现期范围 (a)</source>
        <translation>Return periods (a)</translation>
    </message>
    <message>
        <source>区间分界点 (a)</source>
        <translation>Range bounds (a)</translation>
    </message>
    <message>
        <source>总公式</source>
        <translation>Total formula</translation>
    </message>
    <message>
        <source>单一重现期公式</source>
        <translation>Per-P lines</translation>
    </message>
    <message>
        <source>重现期区间公式</source>
        <translation>Interval formulas</translation>
    </message>
    <message>
        <source>对数坐标</source>
        <translation>Log–log axes</translation>
    </message>
    <message>
        <source>曲线</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>用作当前雨型</source>
        <translation>Use as current model</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>打开三联表</source>
        <translation>Open P–i–t table</translation>
    </message>
    <message>
        <source>CSV文件(*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>所有文件(*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>重现期范围：&apos;%1&apos;不是两个重现期 A, B（0 &lt; A ≤ B）</source>
        <translation>Return periods: &apos;%1&apos; is not two return periods A, B (0 &lt; A ≤ B)</translation>
    </message>
    <message>
        <source>重现期范围：%1</source>
        <translation>Return periods: %1</translation>
    </message>
    <message>
        <source>区间分界点：%1</source>
        <translation>Range bounds: %1</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>P (a)</source>
        <translation>P (a)</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>结论</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>满足</source>
        <translation>met</translation>
    </message>
    <message>
        <source>不满足</source>
        <translation>not met</translation>
    </message>
    <message>
        <source>保存报告...</source>
        <translation>Save report...</translation>
    </message>
    <message>
        <source>保存编制报告</source>
        <translation>Save the compilation report</translation>
    </message>
    <message>
        <source>Word文件(*.docx)</source>
        <translation>Word files (*.docx)</translation>
    </message>
    <message>
        <source>编制报告</source>
        <translation> compilation report</translation>
    </message>
    <message>
        <source>历时 t (min)</source>
        <translation>Duration t (min)</translation>
    </message>
    <message>
        <source>打开站点记录...</source>
        <translation>Open station records...</translation>
    </message>
    <message>
        <source>用作当前雨型时，雨峰系数取站点记录实测的历时加权 r</source>
        <translation>With &quot;Use as current model&quot;, the peak ratio becomes the duration-weighted r measured from the station records</translation>
    </message>
    <message>
        <source>采用实测雨峰系数 r = %1</source>
        <translation>Use the measured peak ratio r = %1</translation>
    </message>
</context>
<context>
    <name>hyetra::TFormHyetra</name>
    <message>
        <source>没有数据可以保存~<byte value="xd"/>
点击“添加”按钮，添加新曲线</source>
        <translation>There is no data to save.<byte value="xd"/>
Click New model to add a new curve.</translation>
    </message>
    <message>
        <source>没有曲线可以保存~<byte value="xd"/>
点击“添加”按钮，添加新曲线</source>
        <translation>There is no curve to save.<byte value="xd"/>
Click New model to add a new curve.</translation>
    </message>
    <message>
        <source>P(年)</source>
        <translation>P (years)</translation>
    </message>
    <message>
        <source>平均i</source>
        <translation>Mean i</translation>
    </message>
    <message>
        <source>峰值i</source>
        <translation>Peak i</translation>
    </message>
    <message>
        <source>Hyetra Ver%1（%2）</source>
        <translation>Hyetra Ver%1 (%2)</translation>
    </message>
    <message>
        <source> 功能按钮</source>
        <translation> Commands</translation>
    </message>
    <message>
        <source>新建雨型</source>
        <translation>New model</translation>
    </message>
    <message>
        <source>输出结果</source>
        <translation>Calc. book</translation>
    </message>
    <message>
        <source>降雨总量</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>降雨强度</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <source> 重现期组</source>
        <translation> Return-period set</translation>
    </message>
    <message>
        <source>重现期：</source>
        <translation>Return period:</translation>
    </message>
    <message>
        <source>数据表、标签和降雨总量显示的重现期</source>
        <translation>The return period the table, the labels and the cumulative depth bars show</translation>
    </message>
    <message>
        <source> 雨型数据</source>
        <translation> Hyetograph data</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新建雨型...</source>
        <translation>New rain model...</translation>
    </message>
    <message>
        <source>打开雨型...</source>
        <translation>Open rain model...</translation>
    </message>
    <message>
        <source>保存雨型</source>
        <translation>Save rain model</translation>
    </message>
    <message>
        <source>雨型另存为...</source>
        <translation>Save rain model as...</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>输出结果...</source>
        <translation>Calculation book...</translation>
    </message>
    <message>
        <source>保存雨型图片</source>
        <translation>Save chart picture</translation>
    </message>
    <message>
        <source>保存图片(BMP格式)...</source>
        <translation>Save picture (BMP)...</translation>
    </message>
    <message>
        <source>保存图片(JPG格式)...</source>
        <translation>Save picture (JPG)...</translation>
    </message>
    <message>
        <source>保存图片(PNG格式)...</source>
        <translation>Save picture (PNG)...</translation>
    </message>
    <message>
        <source>保存雨型数据</source>
        <translation>Save curve data</translation>
    </message>
    <message>
        <source>保存雨型数据(EXCEL格式)...</source>
        <translation>Save curve data (CSV)...</translation>
    </message>
    <message>
        <source>保存雨型数据(WORD格式)...</source>
        <translation>Save curve data (Word)...</translation>
    </message>
    <message>
        <source>保存重现期组数据(EXCEL格式)...</source>
        <translation>Save return-period set (CSV)...</translation>
    </message>
    <message>
        <source>导出SWMM模型文件...</source>
        <translation>Export SWMM model file...</translation>
    </message>
    <message>
        <source>导出时间序列...</source>
        <translation>Export time series...</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>检查更新...</source>
        <translation>Check for updates...</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>显示总降雨量数据</source>
        <translation>Show cumulative depth</translation>
    </message>
    <message>
        <source>显示降雨强度数据</source>
        <translation>Show rainfall intensity</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>出错：</source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>%1 已存在。<byte value="xd"/>
要替换它吗？</source>
        <translation>%1 already exists.<byte value="xd"/>
Do you want to replace it?</translation>
    </message>
    <message>
        <source>确认另存为</source>
        <translation>Confirm Save As</translation>
    </message>
    <message>
        <source>文本文件(*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>所有文件(*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>保存曲线</source>
        <translation>Save rain model</translation>
    </message>
    <message>
        <source>打开雨型</source>
        <translation>Open rain model</translation>
    </message>
    <message>
        <source>保存曲线数据</source>
        <translation>Save curve data</translation>
    </message>
    <message>
        <source>Excel文件</source>
        <translation>CSV file (Excel)</translation>
    </message>
    <message>
        <source>Word文件</source>
        <translation>Word file</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>芝加哥雨型计算数据P=%1年 %2=%3分 %4=%5</source>
        <translation>Chicago storm data P=%1yr %2=%3min %4=%5</translation>
    </message>
    <message>
        <source>保存重现期组数据</source>
        <translation>Save return-period set</translation>
    </message>
    <message>
        <source>导出SWMM模型文件</source>
        <translation>Export SWMM model file</translation>
    </message>
    <message>
        <source>SWMM 5模型文件</source>
        <translation>SWMM 5 model file</translation>
    </message>
    <message>
        <source>导出时间序列</source>
        <translation>Export time series</translation>
    </message>
    <message>
        <source>芝加哥雨型P=%1年 %2=%3分 %4=%5</source>
        <translation>Chicago storm P=%1yr %2=%3min %4=%5</translation>
    </message>
    <message>
        <source>保存曲线图片</source>
        <translation>Save chart picture</translation>
    </message>
    <message>
        <source>位图文件</source>
        <translation>Bitmap file</translation>
    </message>
    <message>
        <source>JPG文件</source>
        <translation>JPG file</translation>
    </message>
    <message>
        <source>PNG文件</source>
        <translation>PNG file</translation>
    </message>
    <message>
        <source>保存计算书</source>
        <translation>Save calculation book</translation>
    </message>
    <message>
        <source>芝加哥雨型P=%1年 T=%2分 r=%3</source>
        <translation>Chicago design storms P=%1yr T=%2min r=%3</translation>
    </message>
    <message>
        <source>芝加哥雨型计算书P=%1年 T=%2分 r=%3</source>
        <translation>Chicago storm calculation report P=%1yr T=%2min r=%3</translation>
    </message>
    <message>
        <source>最近打开的雨型</source>
        <translation>Recent rain models</translation>
    </message>
    <message>
        <source>功能(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>复制图片</source>
        <translation>Copy picture</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>复制全部</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>上次打开的雨型 %1 已不存在。</source>
        <translation>The rain model opened last, %1, no longer exists.</translation>
    </message>
    <message>
        <source>重新计算后，手工修改的 %1 个单元格已恢复为计算值。</source>
        <translation>Recomputed: %1 edited cells show computed values again.</translation>
    </message>
    <message>
        <source>Hyetra Ver%1</source>
        <translation>Hyetra Ver%1</translation>
    </message>
    <message>
        <source>新建的雨型</source>
        <translation>The new rain model</translation>
    </message>
    <message>
        <source>%1 有未保存的修改。<byte value="xd"/>
要保存吗？</source>
        <translation>%1 has unsaved changes.<byte value="xd"/>
Save them?</translation>
    </message>
    <message>
        <source>%1 已不存在，已从最近打开的雨型中移除。</source>
        <translation>%1 no longer exists; it is removed from the recent rain models.</translation>
    </message>
    <message>
        <source>已手工修改 %1 个单元格（黄色）：复制、EXCEL、WORD数据和计算书带有修改；图表、图片、标签、重现期组、SWMM和时间序列为计算值。</source>
        <translation>%1 edited (yellow): in Copy, CSV, Word data and the book; not in chart, pictures, labels, set files.</translation>
    </message>
    <message>
        <source>已手工修改 %1 个单元格（黄色）：复制、EXCEL和WORD数据带有修改；计算书、图表、图片、标签、重现期组、SWMM和时间序列为计算值。</source>
        <translation>%1 edited (yellow): in Copy, CSV and Word data; not in the book, chart, pictures, labels, set files.</translation>
    </message>
    <message>
        <source>制表符分隔文本</source>
        <translation>Tab-separated text</translation>
    </message>
    <message>
        <source>没有可以打开 %1 的程序。<byte value="xd"/>
请安装一个能打开这类文件的程序，或自行打开它。</source>
        <translation>No program is installed that opens %1.<byte value="xd"/>
Install one for this kind of file, or open it yourself.</translation>
    </message>
    <message>
        <source>找不到帮助文档 %1。</source>
        <translation>The help document %1 was not found.</translation>
    </message>
    <message>
        <source>这个版本没有配置检查更新的地址。</source>
        <translation>This build has no address for the update check.</translation>
    </message>
    <message>
        <source>公式编制...</source>
        <translation>Formula compilation...</translation>
    </message>
    <message>
        <source>导出InfoWorks ICM降雨文件...</source>
        <translation>Export InfoWorks ICM rainfall event...</translation>
    </message>
    <message>
        <source>导出MIKE降雨时间序列(降雨强度)...</source>
        <translation>Export MIKE rainfall time series (intensity)...</translation>
    </message>
    <message>
        <source>导出MIKE降雨时间序列(时段雨量)...</source>
        <translation>Export MIKE rainfall time series (depth per step)...</translation>
    </message>
    <message>
        <source>导出SWMM降雨文件...</source>
        <translation>Export SWMM rain file...</translation>
    </message>
    <message>
        <source>导出SWMM时间序列文件...</source>
        <translation>Export SWMM time series files...</translation>
    </message>
    <message>
        <source>导出SWMM模型文件(外部降雨文件)...</source>
        <translation>Export SWMM model file (external rain)...</translation>
    </message>
    <message>
        <source>导出InfoWorks ICM降雨文件</source>
        <translation>Export InfoWorks ICM rainfall event</translation>
    </message>
    <message>
        <source>InfoWorks ICM降雨事件</source>
        <translation>InfoWorks ICM rainfall event</translation>
    </message>
    <message>
        <source>导出MIKE降雨时间序列</source>
        <translation>Export MIKE rainfall time series</translation>
    </message>
    <message>
        <source>DHI ASCII时间序列</source>
        <translation>DHI ASCII time series</translation>
    </message>
    <message>
        <source>导出SWMM降雨文件</source>
        <translation>Export SWMM rain file</translation>
    </message>
    <message>
        <source>SWMM降雨文件</source>
        <translation>SWMM rain file</translation>
    </message>
    <message>
        <source>导出SWMM时间序列文件</source>
        <translation>Export SWMM time series files</translation>
    </message>
    <message>
        <source>SWMM时间序列文件</source>
        <translation>SWMM time series file</translation>
    </message>
    <message>
        <source>导出SWMM模型文件(外部降雨文件)</source>
        <translation>Export SWMM model file (external rain)</translation>
    </message>
    <message>
        <source>暴雨强度查算表...</source>
        <translation>Storm intensity table...</translation>
    </message>
    <message>
        <source>导出暴雨强度查算表</source>
        <translation>Export the storm intensity table</translation>
    </message>
    <message>
        <source>暴雨强度查算表.csv</source>
        <translation>Storm intensity table.csv</translation>
    </message>
    <message>
        <source> 暴雨强度公式</source>
        <translation> Storm intensity formula</translation>
    </message>
</context>
<context>
    <name>hyetra::TFormIntensityTable</name>
    <message>
        <source>暴雨强度查算表</source>
        <translation>Storm intensity table</translation>
    </message>
    <message>
        <source>逗号分隔的分钟数（如5,10,15），或 起:止:步长（如1:180:1）</source>
        <translation>Minutes separated by commas (5,10,15), or from:to:step (1:180:1)</translation>
    </message>
    <message>
        <source>对数坐标</source>
        <translation>Log–log axes</translation>
    </message>
    <message>
        <source>加入计算书</source>
        <translation>Add to the calculation book</translation>
    </message>
    <message>
        <source>输出结果时，计算书末尾加上这张查算表和强度–历时曲线</source>
        <translation>The calculation book ends with this table and the intensity–duration curves</translation>
    </message>
    <message>
        <source>导出CSV...</source>
        <translation>Export CSV...</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>历时(min)：</source>
        <translation>Durations (min):</translation>
    </message>
    <message>
        <source>重现期(年)：</source>
        <translation>Return periods (years):</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>历时：</source>
        <translation>Durations: </translation>
    </message>
    <message>
        <source>重现期：</source>
        <translation>Return periods: </translation>
    </message>
</context>
<context>
    <name>hyetra::TFormOptions</name>
    <message>
        <source>设置</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>显示标签</source>
        <translation>Show labels</translation>
    </message>
    <message>
        <source>重现期(P)</source>
        <translation>Return period (P)</translation>
    </message>
    <message>
        <source>暴雨历时(T)</source>
        <translation>Storm duration (T)</translation>
    </message>
    <message>
        <source>峰值比例(R)</source>
        <translation>Peak ratio (R)</translation>
    </message>
    <message>
        <source>总降雨量(H)</source>
        <translation>Total depth (H)</translation>
    </message>
    <message>
        <source>平均雨强(i)</source>
        <translation>Average intensity (i)</translation>
    </message>
    <message>
        <source>显示曲线</source>
        <translation>Show curves</translation>
    </message>
    <message>
        <source>降雨总量(H)</source>
        <translation>Cumulative depth (H)</translation>
    </message>
    <message>
        <source>降雨强度(I)</source>
        <translation>Rainfall intensity (I)</translation>
    </message>
    <message>
        <source>精度</source>
        <translation>Precision</translation>
    </message>
    <message>
        <source>显示小数位数：</source>
        <translation>Decimals shown:</translation>
    </message>
    <message>
        <source>按显示精度计算</source>
        <translation>Compute with shown precision</translation>
    </message>
    <message>
        <source>按显示的数值计算，会降低计算精度</source>
        <translation>Computes with the values as shown, which lowers the accuracy</translation>
    </message>
    <message>
        <source>强度单位：</source>
        <translation>Intensity unit:</translation>
    </message>
    <message>
        <source>（q = %1·i）</source>
        <translation> (q = %1·i)</translation>
    </message>
    <message>
        <source>数据表、曲线和标签中降雨强度的单位；降雨总量总是 mm</source>
        <translation>The unit of rainfall intensity in the table, the chart and the labels; depths are always mm</translation>
    </message>
    <message>
        <source>CSV编码：</source>
        <translation>CSV encoding:</translation>
    </message>
    <message>
        <source>UTF-8（带BOM）</source>
        <translation>UTF-8 with BOM</translation>
    </message>
    <message>
        <source>EXCEL格式CSV文件的编码：中文Windows上的Excel把不带BOM的UTF-8读成乱码，可选带BOM的UTF-8或GB18030</source>
        <translation>The encoding of the Excel CSV files: Excel on a Chinese Windows garbles UTF-8 without a BOM; UTF-8 with BOM or GB18030 open in it</translation>
    </message>
    <message>
        <source>语言：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>界面、表格和计算书的语言；自动：按系统的区域设置</source>
        <translation>The language of the window, the tables and the calculation book; Automatic: from the system&apos;s regional settings</translation>
    </message>
    <message>
        <source>语言在下次启动时生效</source>
        <translation>The language changes at the next start.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>降雨开始：</source>
        <translation>Storm start:</translation>
    </message>
    <message>
        <source>InfoWorks ICM、MIKE和SWMM降雨文件的开始日期和时间；不勾选时从2000-01-01 00:00开始，SWMM模型文件照旧</source>
        <translation>The start date and time of the rain files for InfoWorks ICM, MIKE and SWMM; unticked, they start on 2000-01-01 00:00 and the SWMM model file is written as before</translation>
    </message>
</context>
<context>
    <name>hyetra::TFitChart</name>
    <message>
        <source>历时 t (min)</source>
        <translation>Duration t (min)</translation>
    </message>
    <message>
        <source>雨强 i (mm/min)</source>
        <translation>Intensity i (mm/min)</translation>
    </message>
</context>
<context>
    <name>hyetra::TFrequencyChart</name>
    <message>
        <source>P-Ⅲ型曲线</source>
        <translation>Pearson III curve</translation>
    </message>
    <message>
        <source>耿贝尔曲线</source>
        <translation>Gumbel curve</translation>
    </message>
    <message>
        <source>指数曲线</source>
        <translation>Exponential curve</translation>
    </message>
    <message>
        <source>频率P(%)</source>
        <translation>Exceedance probability P (%)</translation>
    </message>
    <message>
        <source>重现期T(年)</source>
        <translation>Return period T (years)</translation>
    </message>
    <message>
        <source>雨量H(mm)</source>
        <translation>Depth H (mm)</translation>
    </message>
    <message>
        <source>经验频率点（%1 min）</source>
        <translation>Empirical points (%1 min)</translation>
    </message>
</context>
<context>
    <name>hyetra::TFormulaPanel</name>
    <message>
        <source>分区：</source>
        <translation>Zone:</translation>
    </message>
    <message>
        <source>公式的分区：每场降雨取该分区的公式</source>
        <translation>The formula&apos;s zone: every storm takes this zone&apos;s formula</translation>
    </message>
    <message>
        <source>所显示的降雨所用的分区、历时分段、重现期公式及其A、b、n</source>
        <translation>The zone, duration part and line or range of P the storm shown used, with its A, b and n</translation>
    </message>
</context>
<context>
    <name>hyetra::TFormulaTableEditor</name>
    <message>
        <source>从电子表格复制的单元格可用Ctrl+V粘贴；含表头时替换整张表</source>
        <translation>Paste cells copied from a spreadsheet with Ctrl+V; a paste that starts with the header row replaces the whole table</translation>
    </message>
    <message>
        <source>添加行</source>
        <translation>Add row</translation>
    </message>
    <message>
        <source>删除行</source>
        <translation>Remove row</translation>
    </message>
</context>
<context>
    <name>hyetra::THyetographChart</name>
    <message>
        <source>降雨历时(min)</source>
        <translation>Time (min)</translation>
    </message>
    <message>
        <source>降雨强度(%1)</source>
        <translation>Rainfall intensity (%1)</translation>
    </message>
    <message>
        <source>降雨总量(mm)</source>
        <translation>Cumulative depth (mm)</translation>
    </message>
    <message>
        <source>降雨总量</source>
        <translation>Cumulative depth</translation>
    </message>
    <message>
        <source>降雨强度</source>
        <translation>Rainfall intensity</translation>
    </message>
    <message>
        <source>按住拖动调整位置</source>
        <translation>Drag to move</translation>
    </message>
</context>
<context>
    <name>hyetra::TIntensityDurationChart</name>
    <message>
        <source>降雨历时t(min)</source>
        <translation>Duration t (min)</translation>
    </message>
    <message>
        <source>降雨强度i(%1)</source>
        <translation>Intensity i (%1)</translation>
    </message>
</context>
<context>
    <name>hyetra::TRainTableModel</name>
    <message>
        <source>q = %1·i，i 以 mm/min 计</source>
        <translation>q = %1·i, with i in mm/min</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>降雨强度</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <source>降雨总量</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>手工修改；计算值为 %1</source>
        <translation>Edited; the computed value is %1</translation>
    </message>
</context>
<context>
    <name>hyetra::UpdateCheck</name>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>出错：</source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>已经是最新版本了</source>
        <translation>This is already the latest version.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>新版本：Ver</source>
        <translation>New version: Ver</translation>
    </message>
    <message>
        <source> 已经发布~<byte value="xd"/>
更新内容:<byte value="xd"/>
</source>
        <translation> has been released.<byte value="xd"/>
What&apos;s new:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
是否立即查看？</source>
        <translation><byte value="xd"/>
View it now?</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>hyetra::UpdateHttpClient</name>
    <message>
        <source>更新地址无效：%1</source>
        <translation>The update address is not valid: %1</translation>
    </message>
    <message>
        <source>连接更新服务器超时：%1 秒内没有收到回复（%2）</source>
        <translation>The update server did not reply within %1 seconds (%2)</translation>
    </message>
    <message>
        <source>更新服务器的回复过大（超过 %1 字节），已放弃</source>
        <translation>The update server&apos;s reply is too large (over %1 bytes) and was dropped</translation>
    </message>
    <message>
        <source>更新服务器要求转到 %1，本程序不跟随转向（%2）</source>
        <translation>The update server redirects to %1, which this program does not follow (%2)</translation>
    </message>
    <message>
        <source>另一地址</source>
        <translation>another address</translation>
    </message>
    <message>
        <source>更新服务器返回错误：%1</source>
        <translation>The update server returned an error: %1</translation>
    </message>
    <message>
        <source>无法连接更新服务器：%1</source>
        <translation>Cannot connect to the update server: %1</translation>
    </message>
    <message>
        <source>更新服务器没有给出 HTTP 回复</source>
        <translation>The update server gave no HTTP reply</translation>
    </message>
</context>
<context>
    <name>hyetra::TFormStationRecords</name>
    <message>
        <source>站点记录</source>
        <translation>Station records</translation>
    </message>
    <message>
        <source>打开记录文件...</source>
        <translation>Open record file...</translation>
    </message>
    <message>
        <source>打开逐年记录文件夹...</source>
        <translation>Open folder of yearly records...</translation>
    </message>
    <message>
        <source>缺测超过此百分比的年份不参与统计</source>
        <translation>Years missing more than this share are left out</translation>
    </message>
    <message>
        <source>逗号分隔的分钟数，时段的整数倍，最长1440</source>
        <translation>Minutes separated by commas, multiples of the step, at most 1440</translation>
    </message>
    <message>
        <source>年最大值法</source>
        <translation>Annual maxima</translation>
    </message>
    <message>
        <source>年多个样法</source>
        <translation>Multiple samples per year</translation>
    </message>
    <message>
        <source>无雨超过此时长即分为两场降雨</source>
        <translation>A dry stretch this long splits two storms</translation>
    </message>
    <message>
        <source>最优（拟合误差最小）</source>
        <translation>Best (least fitting error)</translation>
    </message>
    <message>
        <source>皮尔逊III型</source>
        <translation>Pearson III</translation>
    </message>
    <message>
        <source>耿贝尔</source>
        <translation>Gumbel</translation>
    </message>
    <message>
        <source>指数</source>
        <translation>Exponential</translation>
    </message>
    <message>
        <source>重新读取</source>
        <translation>Read again</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>用于公式编制</source>
        <translation>Use for compilation</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>时段</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>缺测上限 (%)</source>
        <translation>Missing limit (%)</translation>
    </message>
    <message>
        <source>历时 (min)</source>
        <translation>Duration (min)</translation>
    </message>
    <message>
        <source>取样方法</source>
        <translation>Sampling</translation>
    </message>
    <message>
        <source>每年样本数 k</source>
        <translation>Samples per year k</translation>
    </message>
    <message>
        <source>场次间隔 (min)</source>
        <translation>Dry gap (min)</translation>
    </message>
    <message>
        <source>线型</source>
        <translation>Distribution</translation>
    </message>
    <message>
        <source>实测雨峰系数 r</source>
        <translation>Measured peak ratio r</translation>
    </message>
    <message>
        <source>历时</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>三联表 i (mm/min)</source>
        <translation>P–i–t table i (mm/min)</translation>
    </message>
    <message>
        <source>打开站点降雨记录</source>
        <translation>Open a station&apos;s rainfall record</translation>
    </message>
    <message>
        <source>降雨记录(*.csv *.txt *.dat)</source>
        <translation>Rainfall records (*.csv *.txt *.dat)</translation>
    </message>
    <message>
        <source>所有文件(*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>打开逐年降雨记录所在的文件夹</source>
        <translation>Open the folder of yearly rainfall records</translation>
    </message>
    <message>
        <source>缺测上限：%1</source>
        <translation>Missing limit: %1</translation>
    </message>
    <message>
        <source>缺测上限：&apos;%1&apos;不在0到100之间</source>
        <translation>Missing limit: &apos;%1&apos; is not between 0 and 100</translation>
    </message>
    <message>
        <source>历时：%1</source>
        <translation>Durations: %1</translation>
    </message>
    <message>
        <source>历时：%1不是1到1440之间的整分钟数</source>
        <translation>Durations: %1 is not a whole number of minutes between 1 and 1440</translation>
    </message>
    <message>
        <source>历时：%1min重复</source>
        <translation>Durations: %1 min is given twice</translation>
    </message>
    <message>
        <source>历时：三联表至少需要3个历时</source>
        <translation>Durations: a P–i–t table needs at least 3 durations</translation>
    </message>
    <message>
        <source>正在读取 %1 ...</source>
        <translation>Reading %1 ...</translation>
    </message>
    <message>
        <source>已取消读取</source>
        <translation>Reading cancelled</translation>
    </message>
    <message>
        <source>读取失败</source>
        <translation>Reading failed</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>年份</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>缺测 (min)</source>
        <translation>Missing (min)</translation>
    </message>
    <message>
        <source>缺测 (%)</source>
        <translation>Missing (%)</translation>
    </message>
    <message>
        <source>采用</source>
        <translation>Used</translation>
    </message>
    <message>
        <source>站点 %1，%2–%3年，采用%4年；%5，线型：%6</source>
        <translation>Station %1, %2–%3, %4 years used; %5, distribution: %6</translation>
    </message>
    <message>
        <source>各年缺测均未超过上限，全部采用</source>
        <translation>No year misses more than the limit: all are used</translation>
    </message>
    <message>
        <source>缺测超过上限而未采用的年份：%1</source>
        <translation>Years left out for missing more than the limit: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>历时加权</source>
        <translation>Duration-weighted</translation>
    </message>
    <message>
        <source>场次</source>
        <translation>Storms</translation>
    </message>
    <message>
        <source>P (a)</source>
        <translation>P (a)</translation>
    </message>
    <message>
        <source>均值 %1 mm，Cv = %2，Cs = %3</source>
        <translation>mean %1 mm, Cv = %2, Cs = %3</translation>
    </message>
    <message>
        <source>位置 %1 mm，尺度 %2 mm</source>
        <translation>location %1 mm, scale %2 mm</translation>
    </message>
    <message>
        <source>%1：%2；均方根误差 %3 mm</source>
        <translation>%1: %2; rms error %3 mm</translation>
    </message>
</context>
</TS>
