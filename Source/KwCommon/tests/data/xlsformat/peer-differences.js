// Where our formatter differs from the peer: "format\tvalue\tsystem" -> [our text, reason].
module.exports = {
"0\t-0.5\t0": [
"-1",
"half away from zero as in every other format; the peer rounds -0.5 to 0 in this one"
],
"yyyy/m/d\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy/m/d\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy/m/d\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"d\\-mmm\\-yy\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"d\\-mmm\\-yy\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"d\\-mmm\\-yy\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"d\\-mmm\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"d\\-mmm\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"d\\-mmm\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"mmm\\-yy\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"mmm\\-yy\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"mmm\\-yy\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm\\ AM/PM\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm\\ AM/PM\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm\\ AM/PM\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm\\ AM/PM\t45291.999999\t0": [
"12:00 AM",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"h:mm:ss\\ AM/PM\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm:ss\\ AM/PM\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm:ss\\ AM/PM\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm:ss\\ AM/PM\t45291.999999\t0": [
"12:00:00 AM",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"h:mm\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm\t45291.999999\t0": [
"0:00",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"h:mm:ss\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm:ss\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm:ss\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h:mm:ss\t45291.999999\t0": [
"0:00:00",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"yyyy/m/d\\ h:mm\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy/m/d\\ h:mm\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy/m/d\\ h:mm\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy/m/d\\ h:mm\t45291.999999\t0": [
"2024/1/1 0:00",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"ge\\.m\\.d\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"ge\\.m\\.d\t0\t0": [
"M33.1.0",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"ge\\.m\\.d\t0.000123456\t0": [
"M33.1.0",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t7\t0": [
"M33.1.7",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"ge\\.m\\.d\t1\t0": [
"M33.1.1",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t59\t0": [
"M33.2.28",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t60\t0": [
"M33.2.29",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t61\t0": [
"M33.3.1",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t32874.75\t0": [
"H2.1.1",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t45291.999999\t0": [
"R5.12.31",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t43585.5\t0": [
"H31.4.30",
"Japanese era forms, which the peer lacks"
],
"ge\\.m\\.d\t43586.25\t0": [
"R1.5.1",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"ggge\"年\"m\"月\"d\"日\"\t0\t0": [
"明治33年1月0日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"ggge\"年\"m\"月\"d\"日\"\t0.000123456\t0": [
"明治33年1月0日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t7\t0": [
"明治33年1月7日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"ggge\"年\"m\"月\"d\"日\"\t1\t0": [
"明治33年1月1日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t59\t0": [
"明治33年2月28日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t60\t0": [
"明治33年2月29日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t61\t0": [
"明治33年3月1日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t32874.75\t0": [
"平成2年1月1日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t45291.999999\t0": [
"令和5年12月31日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t43585.5\t0": [
"平成31年4月30日",
"Japanese era forms, which the peer lacks"
],
"ggge\"年\"m\"月\"d\"日\"\t43586.25\t0": [
"令和1年5月1日",
"Japanese era forms, which the peer lacks"
],
"m/d/yy\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"m/d/yy\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"m/d/yy\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy\"年\"m\"月\"d\"日\"\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy\"年\"m\"月\"d\"日\"\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy\"年\"m\"月\"d\"日\"\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h\"時\"mm\"分\"\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h\"時\"mm\"分\"\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h\"時\"mm\"分\"\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h\"時\"mm\"分\"\t45291.999999\t0": [
"0時00分",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"h\"時\"mm\"分\"ss\"秒\"\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h\"時\"mm\"分\"ss\"秒\"\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h\"時\"mm\"分\"ss\"秒\"\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"h\"時\"mm\"分\"ss\"秒\"\t45291.999999\t0": [
"0時00分00秒",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"yyyy\"年\"m\"月\"\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy\"年\"m\"月\"\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy\"年\"m\"月\"\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"m\"月\"d\"日\"\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"m\"月\"d\"日\"\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"m\"月\"d\"日\"\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t-1234.567\t0": [
" \\-1,235 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t0\t0": [
" \\- ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t123456789.125\t0": [
" \\123,456,789 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t0.000123456\t0": [
" \\0 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t7\t0": [
" \\7 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t-0.5\t0": [
" \\-1 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t1\t0": [
" \\1 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t59\t0": [
" \\59 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t60\t0": [
" \\60 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t61\t0": [
" \\61 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t32874.75\t0": [
" \\32,875 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t45291.999999\t0": [
" \\45,292 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t43585.5\t0": [
" \\43,586 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ \t43586.25\t0": [
" \\43,586 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t-1234.567\t0": [
" \\-1,234.57 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t0\t0": [
" \\-   ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t123456789.125\t0": [
" \\123,456,789.13 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t0.000123456\t0": [
" \\0.00 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t7\t0": [
" \\7.00 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t-0.5\t0": [
" \\-0.50 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t1\t0": [
" \\1.00 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t59\t0": [
" \\59.00 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t60\t0": [
" \\60.00 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t61\t0": [
" \\61.00 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t32874.75\t0": [
" \\32,874.75 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t45291.999999\t0": [
" \\45,292.00 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t43585.5\t0": [
" \\43,585.50 ",
"the peer reads a backslash inside quotes as an escape"
],
"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ \t43586.25\t0": [
" \\43,586.25 ",
"the peer reads a backslash inside quotes as an escape"
],
"mm:ss\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"mm:ss\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"mm:ss\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"mm:ss\t45291.999999\t0": [
"00:00",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"[h]:mm:ss\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"[h]:mm:ss\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"[h]:mm:ss\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"[h]:mm:ss\t45291.999999\t0": [
"1087008:00:00",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"mm:ss.0\t-1234.567\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"mm:ss.0\t123456789.125\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"mm:ss.0\t-0.5\t0": [
"########",
"no date: a serial below 0 or past 9999-12-31 shows a run of #, the peer shows nothing"
],
"yyyy/m/d h:mm\t45291.999999\t1": [
"2028/1/2 0:00",
"the second rounded up carries into minute, hour and day; the peer drops it"
],
"?/4\t2.3\t0": [
"9/4",
"the peer does not read this format"
],
"?/4\t1.5\t0": [
"6/4",
"the peer does not read this format"
],
"??.??\t1.5\t0": [
" 1.5 ",
"the peer does not read this format"
],
"??.??\t12.25\t0": [
"12.25",
"the peer does not read this format"
],
"0.0??\t1.2345\t0": [
"1.235",
"the peer drops the ? decimals"
],
"General\" units\"\t5.5\t0": [
"5.5 units",
"the peer drops the literal after General"
],
"h:mm a/p\t0.6\t0": [
"2:24 p",
"A/P letters keep the case written"
],
"0.0\t-0.04\t0": [
"-0.0",
"a negative that rounds to zero keeps its sign; the peer drops it"
],
"0.0??\t1.2\t0": [
"1.2  ",
"the peer drops the ? decimals"
]
};
