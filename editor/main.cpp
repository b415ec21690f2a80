#include <cstdio>

int main() {
  std::puts("zolmaed3: the editor is not built yet");
  return 0;
}
