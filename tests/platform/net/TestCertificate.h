#pragma once

// A self-signed certificate for the address 127.0.0.1 (valid until 2126) and its key, for the loopback HTTPS
// server of the tests only; a client trusts it only when told to (WebLimits::caFile).
inline constexpr const char *kLoopbackCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIUL+OrjwtcYu84M9WqAxZc3BpG5pcwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNDA3NDY0OFoYDzIxMjYxMTIw
MDc0NjQ4WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARZLCwI/mpSxtsIfIH2dNnmatZ2N3lJ9fT3aG670BMwtb7GR/dhopa6
TSNl3oJnqnQS9aBHBYLPwtsc1+3iNb1ro2QwYjAdBgNVHQ4EFgQUjMrswV4yDwQW
5Eg9ONhGB5srDfYwHwYDVR0jBBgwFoAUjMrswV4yDwQW5Eg9ONhGB5srDfYwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC
ID5HPLVIkN61ztj2D6xlBTAy4hZzHL4RVTld6KpUKrogAiA31WIfLhlTOQ7G8jTl
d+f8zYrYXKbu2SPPGFCMaNSSbA==
-----END CERTIFICATE-----
)";

inline constexpr const char *kLoopbackKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgOtwUTUZIL7fyjUnM
KBNSIkADJj0Yrmq/v41+FMWDgrKhRANCAARZLCwI/mpSxtsIfIH2dNnmatZ2N3lJ
9fT3aG670BMwtb7GR/dhopa6TSNl3oJnqnQS9aBHBYLPwtsc1+3iNb1r
-----END PRIVATE KEY-----
)";
