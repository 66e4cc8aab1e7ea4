// What a help page points at, read with the reader's own tag scanner: the
// tests and the fuzzer use it to check that every link, picture and anchor of
// the help file resolves (the help window itself leaves links to its browser).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorantel::help {

// What a page points at, as written in it.
struct PageReferences {
    std::vector<std::string> links;    // <a href>, <area href>
    std::vector<std::string> pictures; // <img src>
    std::vector<std::string> anchors;  // <a name>, any id
    std::vector<std::string> styles;   // <link rel="stylesheet" href>
};
PageReferences pageReferences(std::string_view html);

} // namespace vorantel::help
