#pragma once

// What the password column shows while the passwords are hidden: eleven asterisks.
inline constexpr const char maskedPasswordText[] = "***********";
