#pragma once

#include <string>

// Who is signed in: the account's name and the key material of its records file, the first four bytes of the
// sign-in password (the records key uses three of them). A sign-in and a registration make it; a change of password
// replaces its key material.
struct SignedInUser
{
    std::string account;
    std::string passwordPrefix;
};
