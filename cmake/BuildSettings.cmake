# Built-in keys, scrambling constants and web addresses are build settings, not literals in the code. Each is
# checked here and written into one generated header, core/BuildConfig.h, which only src/core includes.
set(VODIVIV_CODEC_KEY "qmvtrolkewa" CACHE STRING "Remembered-password codec key: 11 lower-case ASCII letters")
set(VODIVIV_XOR_MASK "0x5A6B" CACHE STRING "Remembered-password scrambling mask (16 bits; low byte not '%' nor a digit)")
set(VODIVIV_ACCOUNTS_KEY_TEXT "Lk7mpQ2vZ9wR4xN" CACHE STRING "Fixed 15-character text of the accounts database password")
set(VODIVIV_RECORDS_KEY_TEXT "hT3vmB8sY6cJ1fG" CACHE STRING "Fixed 15-character text of the records database password")
set(VODIVIV_SHARE_PAGE_URL "https://share.vodiviv.invalid/list" CACHE STRING
    "Download listing page read by the update check (overridden at run time by VODIVIV_SHARE_PAGE_URL)")
set(VODIVIV_NOTICE_PAGE_URL "https://notes.vodiviv.invalid/update" CACHE STRING
    "Update-notes page, also the address of the connection test (overridden by VODIVIV_NOTICE_PAGE_URL)")
set(VODIVIV_COUNTER_PAGE_URL "https://counter.vodiviv.invalid/count/count.asp?id=vodiviv&sx=2&ys=6" CACHE STRING
    "Visit-counter page (overridden at run time by VODIVIV_COUNTER_PAGE_URL)")

if(NOT VODIVIV_CODEC_KEY MATCHES "^[a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z]$")
    message(FATAL_ERROR "VODIVIV_CODEC_KEY must be 11 lower-case ASCII letters")
endif()
if(NOT VODIVIV_XOR_MASK MATCHES "^(0[xX][0-9a-fA-F]+|[0-9]+)$")
    message(FATAL_ERROR "VODIVIV_XOR_MASK must be a number")
endif()
math(EXPR vodiviv_mask_value "${VODIVIV_XOR_MASK}")
math(EXPR vodiviv_mask_low "${vodiviv_mask_value} & 255")
# The scrambled text is percent-decoded again: a '%' or a digit as the mask's low byte would make the codec lossy.
if(vodiviv_mask_value LESS 0 OR vodiviv_mask_value GREATER 65535 OR vodiviv_mask_low EQUAL 37
   OR (vodiviv_mask_low GREATER_EQUAL 48 AND vodiviv_mask_low LESS_EQUAL 57))
    message(FATAL_ERROR "VODIVIV_XOR_MASK must fit 16 bits and its low byte must be neither '%' nor a digit")
endif()
foreach(setting VODIVIV_ACCOUNTS_KEY_TEXT VODIVIV_RECORDS_KEY_TEXT)
    string(LENGTH "${${setting}}" length)
    if(NOT length EQUAL 15 OR NOT "${${setting}}" MATCHES "^[!-~]+$")
        message(FATAL_ERROR "${setting} must be 15 printable ASCII characters")
    endif()
    if("${${setting}}" MATCHES "[\"\\\\]")
        message(FATAL_ERROR "${setting} must not hold a double quote or a backslash")
    endif()
endforeach()
foreach(setting VODIVIV_SHARE_PAGE_URL VODIVIV_NOTICE_PAGE_URL VODIVIV_COUNTER_PAGE_URL)
    if(NOT "${${setting}}" MATCHES "^https?://[^\" \\\\]+$")
        message(FATAL_ERROR "${setting} must be an http or https address without spaces, quotes or backslashes")
    endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/core/BuildConfig.h @ONLY)
