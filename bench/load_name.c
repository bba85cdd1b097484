/* Link-time stand-in for libzor in the program-start probe: its soname is
 * the path of the real library, so the probe names libzor by path and starts
 * as an installed program would, without searching the build tree's library
 * folders for it. Never loaded itself. */
int checksum(const void *data, int length) {
  (void)data;
  (void)length;
  return 0;
}
