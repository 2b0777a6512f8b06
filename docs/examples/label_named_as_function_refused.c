/* Refused: a label named as a function. Labels share one name space with
   functions and variables here, so in main the label fail hides the
   function fail, and the call is error 520. Give the label a name of its own
   (fail_out). */
int fail()
{
   return -1;
}

main()
{
   int n;
   n = 0;
   if (n == 1) goto fail;
   printf("%d\n", fail());
   return 0;
fail:
   printf("failed\n");
   return 1;
}
