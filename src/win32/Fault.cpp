/*
 * Joins the fixed notice to the exception's text and flushes it to standard error before the modal
 * box blocks.
 */
#include "Fault.h"

#include "QuestionBox.h"
#include "design/WindowDesign.h"

#include <cstdio>
#include <string>

namespace vorantel::win32 {

void reportFault(HWND owner, const std::exception& fault)
{
    const std::string message = std::string(design::kFaultNotice) + fault.what();
    std::fprintf(stderr, "vorantel: %s\n", message.c_str());
    std::fflush(stderr);
    showNotice(owner, message, MB_ICONERROR);
}

} // namespace vorantel::win32
