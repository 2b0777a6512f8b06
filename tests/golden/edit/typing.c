/* A main whose body only declares a local, indented by four spaces. */
int main(void)
{
    int x;
}
