# Settings shared by every target of the project. Targets link pelmora_options
# instead of touching CMAKE_CXX_FLAGS or adding directory-wide definitions.
add_library(pelmora_options INTERFACE)
target_compile_features(pelmora_options INTERFACE cxx_std_20)
target_compile_options(pelmora_options INTERFACE -Wall -Wextra -Wpedantic)
if(PELMORA_WERROR)
    target_compile_options(pelmora_options INTERFACE -Werror)
endif()
if(PELMORA_SANITIZE)
    target_compile_options(pelmora_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(pelmora_options INTERFACE -fsanitize=address,undefined)
endif()
if(PELMORA_FUZZ)
    # Coverage for libFuzzer in every library; the fuzz targets link the fuzzer itself.
    target_compile_options(pelmora_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(pelmora_options INTERFACE -fsanitize=address,undefined)
endif()
