/* The least a second start can do: connect to the running instance's
   socket, write the link and LF in two writes, exit with 0. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  struct sockaddr_un address = {0};
  address.sun_family = AF_UNIX;
  snprintf(address.sun_path, sizeof address.sun_path, "%s/ulmix", runtime ? runtime : "/tmp");
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || connect(fd, (struct sockaddr*)&address, sizeof address) != 0) return 1;
  const char* link = argc > 1 ? argv[1] : "";
  if (*link) (void)send(fd, link, strlen(link), MSG_NOSIGNAL);
  (void)send(fd, "\n", 1, MSG_NOSIGNAL);
  return 0;
}
