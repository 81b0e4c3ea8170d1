# cmake -DOUT=<file> -DDIR=<folder> -DNAMES=<a,b,...> -P TableDigests.cmake: writes "<sha256>  <name>.scnbox" a
# line for each table bundle in DIR, the digests the game checks its downloaded table bundles against.
string(REPLACE "," ";" names "${NAMES}")
set(text "")
foreach(name ${names})
  file(SHA256 ${DIR}/${name}.scnbox digest)
  string(APPEND text "${digest}  ${name}.scnbox\n")
endforeach()
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
