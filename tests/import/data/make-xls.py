#!/usr/bin/python3
# Writes the .xls fixtures of the import tests (needs python3-xlwt; run once, the files are kept).
import datetime
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("联系人")
date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
# Column 3 (C) has no header: it is not offered for mapping, its cells are not imported.
header = ["姓名", " 手机 ", "", "电子邮件", "生日", "单位名称", "个人备注"]
for c, h in enumerate(header):
    if h:
        sheet.write(0, c, h)
rows = [
    ["张三", 13800138000, "ignored", "zhangsan@example.com", datetime.date(1980, 5, 17), "华为技术", "老朋友"],
    ["李四", "139-0000-0000", "", "", "", "", ""],
    ["", 13700000000, "", "noname@example.com", "", "", ""],
    ["O'Brien \"Bob\"", 12.5, "", "bob@example.com", "not a date", "", ""],
]
for r, row in enumerate(rows, start=1):
    for c, v in enumerate(row):
        if v == "":
            continue
        if isinstance(v, datetime.date):
            sheet.write(r, c, v, date)
        else:
            sheet.write(r, c, v)
book.add_sheet("第二页").write(0, 0, "不读取")
book.save("contacts.xls")
