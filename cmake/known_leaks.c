/* What other libraries allocate once and keep for the life of the process. Linked into every sanitised program. */
__attribute__((visibility("default"))) const char* __lsan_default_suppressions(void) {
  return "leak:libfbclient.so\n" /* The Firebird client's converters for file names. */
         "leak:libdbus-1.so\n";  /* Qt's connection to the desktop. */
}

__attribute__((visibility("default"))) const char* __lsan_default_options(void) { return "print_suppressions=0"; }
