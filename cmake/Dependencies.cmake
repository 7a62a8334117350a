# The outside libraries. `./dev setup` installs them.

find_package(PkgConfig REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport Svg Network Test)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
# Exact rationals and high-precision approximations, for calc's number type alone.
pkg_check_modules(EXACT REQUIRED IMPORTED_TARGET gmpxx gmp mpfr)

# Qt Test would put the checkout's path into every compile command, which defeats the compiler cache.
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

set(QUILLET_QT Qt6::Widgets Qt6::PrintSupport Qt6::Svg Qt6::Network)
set(QUILLET_CODECS ZLIB::ZLIB PNG::PNG PkgConfig::JPEG PkgConfig::MINIZIP PkgConfig::TINYXML2)

set(QUILLET_STANDARD_HEADERS
    <algorithm> <array> <cmath> <cstddef> <cstdint> <cstring> <functional> <limits> <map> <memory> <numeric> <optional>
    <set> <span> <stdexcept> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
