# From the dynamic symbols libzor defines (nm -D --defined-only), a C
# file defining the same names: functions that do nothing, data of one word.
# checksum keeps its type, as the start probe calls it.
$2 == "T" && $3 == "checksum" { print "int checksum(const void *d, int n) { (void)d; (void)n; return 0; }"; next }
$2 == "T" || $2 == "W" { print "void " $3 "(void) {}"; next }
$2 ~ /^[BDRGSV]$/ && $3 !~ /^_(init|fini|edata|end)$/ && $3 != "__bss_start" { print "long " $3 "[1];" }
