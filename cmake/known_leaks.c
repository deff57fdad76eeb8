/* What other libraries allocate once and keep for the life of the process. Linked into every sanitised program. */
__attribute__((visibility("default"))) const char* __lsan_default_suppressions(void) {
  return "leak:libfbclient.so\n"  /* The Firebird client's converters for file names. */
         "leak:libdbus-1.so\n"    /* Qt's connection to the desktop. */
         "leak:__argz_add_sep\n"; /* glibc's locale loader keeps the list of LOCPATH's folders of each newlocale(). */
}

__attribute__((visibility("default"))) const char* __lsan_default_options(void) { return "print_suppressions=0"; }

/* The runtime guesses the bounds of a loaded library's thread-local block from the block's address. Now and then it
 * guesses wrong, and the leak check crashes. Without the guess it still finds these blocks, as the loader's. */
__attribute__((visibility("default"))) const char* __asan_default_options(void) { return "intercept_tls_get_addr=0"; }
