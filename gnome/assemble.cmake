# Writes one form of the extension into OUT: FORM's head, the shared source, FORM's tail as
# extension.js, and the metadata claiming VERSIONS (comma-separated).
file(READ ${SOURCE}/forms/${FORM}_head.js head)
file(READ ${SOURCE}/background.js body)
file(READ ${SOURCE}/forms/${FORM}_tail.js tail)
file(WRITE ${OUT}/extension.js "${head}${body}${tail}")
string(REPLACE "," ";" VERSIONS "${VERSIONS}")
list(TRANSFORM VERSIONS PREPEND "\"")
list(TRANSFORM VERSIONS APPEND "\"")
list(JOIN VERSIONS ", " SHELL_VERSIONS)
configure_file(${SOURCE}/metadata.json.in ${OUT}/metadata.json @ONLY)
