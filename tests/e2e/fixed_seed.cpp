// Preloaded into the program for the README's pictures alone
// (readme_pictures.py): whatever seed the program chooses, the C library's
// generator gets the same one, so that the pictures show the same deal at
// every run. The program itself keeps seeding from the time of day.
#include <dlfcn.h>

namespace {

constexpr unsigned PICTURES_SEED = 1;

} // namespace

extern "C" void srand(unsigned) {
    using Srand = void (*)(unsigned);
    static const auto real_srand = reinterpret_cast<Srand>(dlsym(RTLD_NEXT, "srand"));
    real_srand(PICTURES_SEED);
}
