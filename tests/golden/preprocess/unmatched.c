int main() {
  /* never closed
