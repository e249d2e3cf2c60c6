# Built-in keys and scrambling constants are build settings, not literals in the code.
# Each becomes a compile definition read in one place (src/app/BuildSettings.h).
set(VODIVIV_CODEC_KEY "qmvtrolkewa" CACHE STRING "Remembered-password codec key: 11 lower-case ASCII letters")
set(VODIVIV_XOR_MASK "0x5A6B" CACHE STRING "Remembered-password scrambling mask (16 bits; low byte not '%' nor a digit)")
set(VODIVIV_ACCOUNTS_KEY_TEXT "Lk7mpQ2vZ9wR4xN" CACHE STRING "Fixed 15-character text of the accounts database password")
set(VODIVIV_RECORDS_KEY_TEXT "hT3vmB8sY6cJ1fG" CACHE STRING "Fixed 15-character text of the records database password")
