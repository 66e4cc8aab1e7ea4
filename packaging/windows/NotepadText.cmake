# cmake -DINPUT=<file> -DOUTPUT=<file> [-DVERSION=<version>] -P NotepadText.cmake
# A text file as any Notepad shows it: UTF-8 with a byte-order mark (without
# one, Notepad on a Japanese Windows may read it as Shift_JIS) and CRLF line
# ends; @VERSION@ is filled in.
cmake_minimum_required(VERSION 3.25)
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(DEFINED VERSION)
    string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
endif()
string(ASCII 239 187 191 bom)
file(WRITE ${OUTPUT} "${bom}${text}")
