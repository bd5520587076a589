/* Exits with the width of a pointer in bits: 32 tells that this machine's Wine
   runs 32-bit programs (some kernels run no 32-bit code at all). */
int main(void) { return (int)(sizeof(void*) * 8); }
