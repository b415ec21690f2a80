#include <cstdio>

int main() {
  std::puts("zolmablt: the bulletin generator is not built yet");
  return 0;
}
