#!/usr/bin/env python3
"""Writes bilingual-report.fo: a report of a few A4 pages, English with
Hindi, Thai, Arabic and Hebrew paragraphs (the Arabic and Hebrew ones in
right-to-left containers, one Arabic paragraph justified with a kashida
share of 50%).

    make_report.py [output]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

ENGLISH = ("This annual report sums up the progress of our organisation over the past year. "
           "We started several new projects in education, health and the environment, and our "
           "staff and volunteers built schools in rural areas and gave free books to children. "
           "The paragraphs below say the same in the languages of the regions where we work.")
HINDI = ("यह वार्षिक रिपोर्ट हमारे संगठन की पिछले वर्ष की प्रगति का सारांश प्रस्तुत करती है। "
         "इस वर्ष हमने शिक्षा, स्वास्थ्य और पर्यावरण के क्षेत्र में कई नई परियोजनाएँ शुरू कीं। "
         "हमारे कर्मचारियों और स्वयंसेवकों ने ग्रामीण क्षेत्रों में विद्यालयों का निर्माण किया "
         "और बच्चों को निःशुल्क पुस्तकें वितरित कीं। श्री राष्ट्रीय कार्यक्रम में क्षमता और "
         "प्रेम के साथ त्रिकोणीय सहयोग हुआ।")
THAI = ("รายงานประจำปีฉบับนี้สรุปความก้าวหน้าขององค์กรของเรา ในปีนี้เราได้เริ่มโครงการใหม่หลายโครงการ "
        "ด้านการศึกษา สุขภาพ และสิ่งแวดล้อม เจ้าหน้าที่และอาสาสมัครของเราได้สร้างโรงเรียนในพื้นที่ชนบท "
        "และแจกหนังสือให้แก่เด็ก ๆ โดยไม่คิดค่าใช้จ่าย น้ำใจของผู้บริจาคทำให้ทุกอย่างเป็นไปได้")
ARABIC = ("يلخص هذا التقرير السنوي تقدم منظمتنا خلال العام الماضي. بدأنا هذا العام عدة مشاريع جديدة "
          "في مجالات التعليم والصحة والبيئة. قام موظفونا ومتطوعونا ببناء المدارس في المناطق الريفية "
          "وتوزيع الكتب المجانية على الأطفال. نشكر جميع الشركاء على دعمهم المستمر.")
ARABIC_JUSTIFIED = ("تعمل المنظمة مع المجتمعات المحلية لتحسين فرص التعليم وتوفير الرعاية الصحية الأساسية "
                    "للأسر في القرى البعيدة، وتسعى إلى حماية البيئة من خلال برامج التشجير وإدارة المياه. "
                    "وقد شارك في هذه البرامج أكثر من ألف متطوع من مختلف المدن خلال السنة الماضية.")
HEBREW = ("דּוּחַ שְׁנָתִי זֶה מְסַכֵּם אֶת הִתְקַדְּמוּת הָאִרְגּוּן שֶׁלָּנוּ בַּשָּׁנָה הָאַחֲרוֹנָה. "
          "השנה התחלנו מספר פרויקטים חדשים בתחומי החינוך, הבריאות והסביבה. "
          "העובדים והמתנדבים שלנו בנו בתי ספר באזורים כפריים וחילקו ספרים לילדים ללא תשלום.")

SECTIONS = ["Education", "Health", "Environment"]


def para(text, family, extra=""):
    return (f'<fo:block font-family="{family}" font-size="12pt" space-after="8pt" '
            f'line-height="1.6"{extra}>{text}</fo:block>\n')


def rtl(text, family, extra=""):
    return ('<fo:block-container writing-mode="rl-tb">\n  '
            + para(text, family, extra) + '</fo:block-container>\n')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "bilingual-report.fo")
    body = []
    for n, name in enumerate(SECTIONS, 1):
        body.append(f'<fo:block font-family="DejaVu Sans" font-size="16pt" font-weight="bold" '
                    f'space-before="12pt" space-after="8pt">{n}. {name}</fo:block>\n')
        body.append(para(ENGLISH, "DejaVu Sans"))
        body.append(para(HINDI, "Noto Sans Devanagari"))
        body.append(para(THAI, "Garuda"))
        body.append(rtl(ARABIC, "Noto Naskh Arabic"))
        if n == 1:
            body.append(rtl(ARABIC_JUSTIFIED, "Noto Naskh Arabic",
                            ' text-align="justify" kwr:text-kashida-space="50%"'))
        body.append(rtl(HEBREW, "Noto Sans Hebrew"))
    with open(out, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" '
                'xmlns:kwr="http://www.corvane.example/loomset/ns/extensions">\n'
                '<fo:layout-master-set><fo:simple-page-master master-name="A4" page-width="210mm" '
                'page-height="297mm" margin="20mm"><fo:region-body/></fo:simple-page-master>'
                '</fo:layout-master-set>\n'
                '<fo:page-sequence master-reference="A4"><fo:flow flow-name="xsl-region-body">\n'
                '<fo:block font-family="DejaVu Sans" font-size="20pt" font-weight="bold" '
                'space-after="12pt">Annual Report 2026</fo:block>\n'
                + "".join(body) +
                '</fo:flow></fo:page-sequence>\n</fo:root>\n')
    print(out)


if __name__ == "__main__":
    main()
